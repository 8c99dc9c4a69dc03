/*
 * Tests that the FMS state of a flight in the air survives a save and load of the simulator's
 * flight file, and how loading handles damaged, cut, doubled or missing keys in the file's FMC
 * section. The fixture starts the flight, saves and loads through the simulator, and overwrites
 * single keys in the saved file. Free helpers read the FMC section, replace hex bytes, cut or
 * double lines, and search the module's log. Each test sets state, saves, damages the file or
 * changes the live state, and loads. It then checks which values came back as saved, which took
 * their record's defaults, and which log line names the record.
 */
#include "airframe/Electric.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/FlightSummary.h"
#include "cdu/FmsParser.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/profile/Profile.h"
#include "support/CduInitialisation.h"
#include "support/FlightScenario.h"
#include "support/OverheadSwitches.h"
#include "support/PredictionRoute.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// Reads the global active flight plan directly, so it sees whatever the last load left there. A
// route built by buildPredictionRoute with four legs reads back as W0, W1, W2, W3.
std::vector<std::string> activeLegIdents() {
    std::vector<std::string> idents;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        idents.push_back(leg.wpt.ident);
    }
    return idents;
}

// Only the ident and latitude vary between points, so after a load a point's latitude shows
// whether it came from the file or was already held.
PilotPoint temporaryPoint(const std::string& ident, double latitude) {
    PilotPoint point;
    point.ident = ident;
    point.latitude = latitude;
    point.longitude = 8.0;
    point.ppType = PilotPointType::PlaceBearingDistance;
    point.definition = "ZZAB/090/10";
    return point;
}

// A flight in the air, saved and loaded through the stand-in's flight file notifications.
class FmsSavedFlight : public testing::Test {
protected:
    // The flight file sits in the module's folder, so each test writes and reads its own file.
    void SetUp() override {
        flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
        flightFile = (flight.module.folder.path() / "saved.flt").string();
    }
    Fms& fms() { return *flight.aircraft().fms(); }
    // The frames flown after the request let the save complete before the test reads or edits the
    // file.
    void save() {
        flight.simulator().saveFlight(flightFile);
        flight.fly(0.2);
    }
    // The frames after the load run the FMS, unlike loadFlightState, which the tests use when
    // values must be checked before any frame can change them.
    void load() {
        flight.simulator().loadFlight(flightFile);
        flight.fly(0.2);
    }
    // Rewrites one key of the FMC section in place and leaves every other key as saved, which is
    // how the tests damage a single record.
    void writeKey(const char* key, const std::string& value) {
        platform::profile::write(flightFile, "FMC", key, value);
    }
    // The state the flight leaves behind when it is saved.
    void fillFlightState() {
        buildPredictionRoute(activeFlightPlan, 4, 20.0);
        activeFlightPlan.recalculate(fms().planContext());
        fms().pilotPoints().add(temporaryPoint("*PBD01", 47.1));
        fms().pilotPoints().add(temporaryPoint("*PBD03", 47.2));
        fms().fuelMgt().fuelUsed = {120.5f, 118.25f, 3.0f};
        fms().flightSummary().takeoffTime = 36000.0;
        fms().flightSummary().airDistance = 42.5;
        fms().navIndexSubPage = 2;
        fms().radTunePage().com1 = 0x01215250;
        fms().takeoffPage().windDirection = 270;
    }
    // "ABC" open for correction with the cursor on its "C".
    void startEditing() {
        fms().messages().clear();
        fms().setScratchpad("ABC-");
        fms().pressKey(cdu_key::kPrev);
        ASSERT_TRUE(fms().scratchPad().editMode());
        ASSERT_EQ(fms().scratchPad().editCursor(), 2);
    }

    // Owns the module with its folder, the simulator and the aircraft whose FMS the tests drive.
    FlightScenario flight;
    std::string flightFile;
};

// The lines of the flight file's FMC section, in order.
std::vector<std::string> fmcSection(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        // Stripping a trailing carriage return makes a file written with CRLF line ends compare
        // equal to one written with LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Any bracketed line starts a section, so collection stops at the section after [FMC];
        // empty lines inside the section are kept.
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[FMC]";
        } else if (inSection) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A load followed at once by a save, with no frame between them, must write the FMC section line
// for line as it was loaded.
TEST_F(FmsSavedFlight, ALoadedFlightSavesAgainKeyForKey) {
    fillFlightState();
    flight.fly(1.0);
    save();
    const std::vector<std::string> saved = fmcSection(flightFile);
    ASSERT_FALSE(saved.empty());

    // The live state is scrambled first, so the plan, the point, the page, the radio and the
    // summary can only match again if the load restored them.
    resetGlobalFlightPlans();
    fms().pilotPoints().remove("*PBD01");
    fms().navIndexSubPage = 1;
    fms().flightSummary() = FlightSummary{};
    fms().radTunePage().com1 = 0;
    const std::string again = (flight.module.folder.path() / "again.flt").string();
    // No frame runs between the load and the second save; the short flight afterwards only lets
    // the save complete.
    flight.simulator().loadFlight(flightFile);
    flight.simulator().saveFlight(again);
    flight.fly(0.1);

    const std::vector<std::string> resaved = fmcSection(again);
    // Comparing the count first keeps the loop inside both vectors.
    ASSERT_EQ(resaved.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(resaved[i], saved[i]) << "loaded and saved again before the next frame";
    }
    EXPECT_EQ(activeLegIdents(), (std::vector<std::string>{"W0", "W1", "W2", "W3"}));
    ASSERT_NE(fms().pilotPoints().find("*PBD01"), nullptr);
    EXPECT_EQ(fms().pilotPoints().find("*PBD01")->definition, "ZZAB/090/10");
    EXPECT_EQ(fms().navIndexSubPage, 2);
    EXPECT_EQ(fms().radTunePage().com1, 0x01215250);
    EXPECT_DOUBLE_EQ(fms().flightSummary().takeoffTime, 36000.0);
}

// Edit mode and its cursor come back with a load only when the pad's current text is long enough
// for the saved cursor.
TEST_F(FmsSavedFlight, EditModeComesBackOnlyOverTextItCanEdit) {
    startEditing();
    // The latch set before the save must come back through the load, since it is cleared in
    // between.
    ASSERT_TRUE(fms().baroCheck.latched()) << "never near the transition altitude";
    // A single step instead of save() keeps the pad in edit mode for the save.
    flight.simulator().saveFlight(flightFile);
    flight.simulator().step();
    // Clearing both here means a pass can only come from the load.
    fms().scratchPad().endEditMode();
    fms().baroCheck.restore(false);
    flight.simulator().loadFlight(flightFile);
    flight.simulator().step();
    EXPECT_TRUE(fms().scratchPad().editMode());
    EXPECT_EQ(fms().scratchPad().editCursor(), 2);
    EXPECT_TRUE(fms().baroCheck.latched());

    // The pad's text is not in the flight: over a shorter pad the saved cursor would point
    // past its end.
    fms().setScratchpad("A");
    flight.simulator().loadFlight(flightFile);
    flight.simulator().step();
    // The saved cursor is 2, but "A" has length 1, so edit mode is refused.
    EXPECT_FALSE(fms().scratchPad().editMode());
    // Outside edit mode the typed character is appended to the pad rather than placed at a cursor.
    fms().typeCharacter('B');
    EXPECT_EQ(fms().scratchPad().text(), "AB");
}

// A record that cannot be read loads its own defaults, and the keys after it in the file still
// load.
TEST_F(FmsSavedFlight, ADamagedRecordLoadsItsDefaultsAndTheRestLoads) {
    struct Case {
        const char* key;
        std::string value;
    };
    // The damage takes several forms: a record far too short, non-hex digits, an odd count of hex
    // digits (63), plain text, and a short VNAV record.
    const std::vector<Case> cases = {
        {"data", "00"},
        {"data", std::string(152, 'Z')},
        {"fuelMgt", std::string(63, '0')},
        {"fltSum", "not a record"},
        {"Vnav.Data", "0102"},
    };
    fillFlightState();
    for (const Case& damage : cases) {
        SCOPED_TRACE(std::string(damage.key) + "=" + damage.value);
        // The saved values are set again on every pass, because the previous pass's load may have
        // left defaults in them.
        fms().navIndexSubPage = 2;
        fms().fuelMgt().fuelUsed = {120.5f, 118.25f, 3.0f};
        fms().flightSummary().takeoffTime = 36000.0;
        fms().takeoffPage().windDirection = 270;
        save();
        writeKey(damage.key, damage.value);
        // The live values differ from both the saved ones and the defaults, so each check shows
        // its source.
        fms().navIndexSubPage = 3;
        fms().fuelMgt().fuelUsed = {1.0f, 1.0f, 1.0f};
        fms().flightSummary().takeoffTime = 1.0;
        fms().takeoffPage().windDirection = 90;
        flight.simulator().loadFlight(flightFile);
        flight.simulator().step();

        const std::string key = damage.key;
        // Only a damaged "data" record sends the sub-page to 1; every other case brings back the
        // saved 2.
        EXPECT_EQ(fms().navIndexSubPage, key == "data" ? 1 : 2);
        // The saved 120.5 falls between 100 and 1000. A damaged fuel record gives a value above 0
        // and below 1, which is neither the saved value nor the live 1.0.
        EXPECT_GT(fms().fuelMgt().fuelUsed[0], key == "fuelMgt" ? 0.0f : 100.0f);
        EXPECT_LT(fms().fuelMgt().fuelUsed[0], key == "fuelMgt" ? 1.0f : 1000.0f);
        EXPECT_DOUBLE_EQ(fms().flightSummary().takeoffTime,
                         key == "fltSum" ? FlightSummary::kNoTime : 36000.0);
        // 270 was saved and 90 is live, so 270 shows the takeoff record still loaded.
        EXPECT_EQ(fms().takeoffPage().windDirection, 270) << "the keys after it still load";
        EXPECT_EQ(activeLegIdents().size(), 4u);
    }
}

// The record's bytes with some of them replaced, as hex digits.
std::string withBytes(std::string hex, std::size_t offset, const std::string& bytes) {
    // The offset counts bytes and each byte is two hex digits, so offset 16 starts at digit 32.
    // Exactly bytes.size() digits are replaced, which keeps the record's length.
    return hex.replace(2 * offset, bytes.size(), bytes);
}

// Matches a whole log line exactly, not a substring.
bool logHolds(const ModuleHarness& module, const std::string& line) {
    const std::vector<std::string> lines = module.logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(FmsSavedFlight, AValueNoFlightHoldsLoadsTheRecordsDefaultsAndIsLogged) {
    // The tests use this eight-byte value, named nan, wherever a record must hold a value that is
    // not a number.
    const std::string nan = "000000000000F87F";
    struct Case {
        const char* key;
        std::size_t offset;
        // Empty: every byte of the record is 0xFF.
        std::string bytes;
        // True when the FMS shows the defaults of the record named by key after the load.
        std::function<bool(Fms&)> hasDefaults;
    };
    const std::vector<Case> cases = {
        {"perfInit.data.4", 16, "00943577",
         [](Fms& fms) {
             return fms.cruiseAltitude() == 0;
         }},
        {"perfInit.data.5", 0, nan,
         [](Fms& fms) {
             return fms.perfInit().bow == 28000.0;
         }},
        {"fuelMgt", 0, "",
         [](Fms& fms) {
             return fms.fuelMgt().totalFuelUsed() == 0.0f && fms.fuelMgt().subPage == 1;
         }},
        {"data", 0, "",
         [](Fms& fms) {
             return fms.currentPage == cdu_page::kNavIdent && fms.navIndexSubPage == 1;
         }},
        {"data", 0, "FFFFFFFF",
         [](Fms& fms) {
             return fms.currentPage == cdu_page::kNavIdent;
         }},
        {"Lnav.Data", 0, "",
         [](Fms& fms) {
             return fms.lnavState()->distanceToGo == -1.0;
         }},
        {"Lnav.Data", 16, "FFFFFFFFFFFF2F7F",
         [](Fms& fms) {
             return fms.lnavState()->crossTrackError == 0.0;
         }},
        {"Vnav.Data", 0, "00943577",
         [](Fms& fms) {
             return fms.vnav().state.targetAltitude == 0;
         }},
        {"posInit", 0, nan,
         [](Fms& fms) {
             return fms.position.latitude == 0.0;
         }},
        {"fltSum", 16, nan,
         [](Fms& fms) {
             return fms.flightSummary().takeoffTime == FlightSummary::kNoTime;
         }},
    };
    fillFlightState();
    for (const Case& damage : cases) {
        SCOPED_TRACE(std::string(damage.key) + " at " + std::to_string(damage.offset));
        fms().takeoffPage().windDirection = 270;
        save();
        const std::string hex = platform::profile::lookup(flightFile, "FMC", damage.key).value();
        // An empty case fills the record with as many F digits as it had, so only its contents
        // change, never its length.
        writeKey(damage.key, damage.bytes.empty() ? std::string(hex.size(), 'F')
                                                  : withBytes(hex, damage.offset, damage.bytes));
        fms().takeoffPage().windDirection = 90;
        // Reads the file straight into the aircraft with no frame, so the checks see the loaded
        // values before any frame could change them.
        flight.aircraft().loadFlightState(flightFile);

        EXPECT_TRUE(damage.hasDefaults(fms()));
        // Strips a ".data.N" suffix to get the record's name in the log, so "perfInit.data.4"
        // becomes "perfInit". A key without the suffix makes find return npos and stays whole.
        const std::string record =
            std::string(damage.key).substr(0, std::string(damage.key).find(".data."));
        EXPECT_TRUE(
            logHolds(flight.module, "Flight state: FMC " + record + " damaged, defaults loaded"));
        EXPECT_EQ(fms().takeoffPage().windDirection, 270) << "the other records load";
        // Half a second of flight afterwards must keep cross-track error and fuel used finite,
        // whatever the damage.
        flight.fly(0.5);
        EXPECT_TRUE(std::isfinite(fms().lnavState()->crossTrackError));
        EXPECT_TRUE(std::isfinite(fms().fuelMgt().totalFuelUsed()));
    }
}

// A flight saved while VNAV climbs to a step comes back climbing to it at once, before any frame
// could find the step again, with the crew's initial cruise altitude as typed; saved again, the
// bytes are those it was loaded from. Saved level after the step, it comes back level there.
TEST_F(FmsSavedFlight, AStepClimbComesBackWithTheFlightAndTheEntryAsTyped) {
    // Each case writes a cruise level at offset 16 and a climbing flag at offset 60 over the same
    // crew entry at offset 12.
    const struct {
        const char* name;
        // Blob 4 at 12: the crew's FL310; at 16: the cruise flown; at 60: climbing to it.
        const char* flown;
        const char* climbing;
        int32_t altitude;
        bool stepClimbActive;
    } cases[] = {
        {"climbing to FL330", "E8800000", "01", 33000, true},
        {"level at FL330", "E8800000", "00", 33000, false},
        {"no step flown", "18790000", "00", 31000, false},
    };
    fillFlightState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        save();
        const std::string hex =
            platform::profile::lookup(flightFile, "FMC", "perfInit.data.4").value();
        const std::string stepped =
            withBytes(withBytes(withBytes(hex, 12, "18790000"), 16, c.flown), 60, c.climbing);
        writeKey("perfInit.data.4", stepped);
        flight.aircraft().loadFlightState(flightFile);

        EXPECT_EQ(fms().perfInit().initCrzAlt, 31000) << "the crew's entry";
        EXPECT_EQ(fms().cruiseAltitude(), c.altitude);
        // The step climb is active exactly when the flag byte at offset 60 was set to "01".
        EXPECT_EQ(fms().vnav().cruiseLevel().stepClimbActive(fms().perfInit()), c.stepClimbActive);
        // A save straight after the load, with no frame, must give the same hex that was written.
        flight.simulator().saveFlight(flightFile);
        EXPECT_EQ(platform::profile::lookup(flightFile, "FMC", "perfInit.data.4").value(), stepped)
            << "saved again as loaded";
    }
}

// The flight file as the stand-in's save left it, cut short after the first line that starts
// with the text.
void cutAfterLine(const std::string& path, const std::string& start) {
    std::string text = TempFolder::read(path);
    // The search needs a newline before start, so it finds start only at the beginning of a line
    // that is not the first.
    const std::size_t line = text.find("\n" + start);
    ASSERT_NE(line, std::string::npos) << start;
    // Keeps the matched line and its newline, and drops everything after it.
    text.resize(text.find('\n', line + 1) + 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(FmsSavedFlight, APlanCutShortIsRefusedWholeAndTheFlyingPlanStays) {
    // The cuts fall after a sixth leg's data, inside the third leg, and right after the leg count.
    for (const char* cut : {"activeFpl.fpl.0.legs.5.data=", "activeFpl.fpl.0.legs.2.wpt.ident=",
                            "activeFpl.fpl.0.legs.count="}) {
        SCOPED_TRACE(cut);
        buildPredictionRoute(activeFlightPlan, 6, 20.0);
        activeFlightPlan.recalculate(fms().planContext());
        save();
        cutAfterLine(flightFile, cut);
        // A three-leg plan is flying when the cut file loads; refusing the whole plan keeps
        // exactly these legs.
        buildPredictionRoute(activeFlightPlan, 3, 20.0);
        activeFlightPlan.recalculate(fms().planContext());
        load();
        EXPECT_EQ(activeLegIdents(), (std::vector<std::string>{"W0", "W1", "W2"}));
        EXPECT_TRUE(
            logHolds(flight.module, "Flight state: FMC activeFpl plan incomplete, not loaded"));
    }
}

// A fix that cannot be read whole breaks the plan at its leg, with a log line: never the fix
// at the position the record held before. The legs around it load as saved, and the next save
// keeps the break.
TEST_F(FmsSavedFlight, AFixReadInPartBreaksThePlanAtItsLeg) {
    constexpr char kKey[] = "activeFpl.fpl.0.legs.2.wpt.data";
    buildPredictionRoute(activeFlightPlan, 6, 20.0);
    activeFlightPlan.recalculate(fms().planContext());
    const std::vector<FlightPlanLeg> saved = activeFlightPlan.legs;
    save();
    const std::string hex = platform::profile::lookup(flightFile, "FMC", kKey).value();
    // Four damaged forms: empty, cut to half, one digit short, and a first byte of non-hex digits.
    for (const std::string& damaged : {std::string(), hex.substr(0, hex.size() / 2),
                                       hex.substr(0, hex.size() - 1), "zz" + hex.substr(2)}) {
        SCOPED_TRACE("\"" + damaged + "\"");
        writeKey(kKey, damaged);
        load();
        // The length is unchanged, so the break replaces leg 2 rather than removing it.
        ASSERT_EQ(activeFlightPlan.legs.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            const FlightPlanLeg& leg = activeFlightPlan.legs[i];
            EXPECT_EQ(leg.isDiscontinuity(), i == 2) << i;
            if (i != 2) {
                EXPECT_EQ(leg.wpt.ident, saved[i].wpt.ident) << i;
                EXPECT_EQ(leg.wpt.latitude, saved[i].wpt.latitude) << i;
                EXPECT_EQ(leg.wpt.longitude, saved[i].wpt.longitude) << i;
            }
        }
        EXPECT_TRUE(logHolds(flight.module, std::string("Flight state: FMC ") +
                                                "activeFpl.fpl.0.legs.2.wpt damaged, its leg "
                                                "loaded as a discontinuity"));
    }
    // A save and load after the break must keep leg 2 as a discontinuity.
    save();
    load();
    EXPECT_TRUE(activeFlightPlan.legs[2].isDiscontinuity()) << "saved again as the break";
}

// The flight file's text with the line of the key written again before its first one, holding
// the value: the first of a doubled key is the one read.
void doubleKeyBefore(const std::string& path, const std::string& key, const std::string& value) {
    std::string text = TempFolder::read(path);
    const std::size_t line = text.find("\n" + key + "=");
    ASSERT_NE(line, std::string::npos) << key;
    // The new line goes right after the newline before the key's first line, so the doubled key
    // comes first in the file.
    text.insert(line + 1, key + "=" + value + "\n");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A leg whose records read whole but are not what was saved (a name missing, empty or too long,
// a bit flipped, a record cut to half, another leg's fix under a doubled key, a key lost) breaks
// the plan at its leg with a log line naming the key, as a fix read in part does; the other legs
// load as saved. A file without the leg checks, as earlier flights were saved, loads whole.
TEST_F(FmsSavedFlight, ALegThatIsNotAsSavedBreaksThePlanAtItsLeg) {
    const std::string leg = "activeFpl.fpl.0.legs.2";
    const std::string check = leg + ".check";
    buildPredictionRoute(activeFlightPlan, 6, 20.0);
    // Leg 2 carries a constraint so that its vnav record has content to damage and to compare
    // after a good load.
    LegConstraints& constraint = activeFlightPlan.legs[2].vnav;
    constraint.kind = kAltitudeAtOrAbove;
    constraint.altitude = 9000;
    constraint.hasAltitude = true;
    constraint.speed = 250;
    constraint.hasSpeed = true;
    activeFlightPlan.recalculate(fms().planContext());
    const std::vector<FlightPlanLeg> saved = activeFlightPlan.legs;
    save();
    // Each case starts again from this text, so every damage is tested alone.
    const std::string intact = TempFolder::read(flightFile);
    const std::string fix = platform::profile::lookup(flightFile, "FMC", leg + ".wpt.data").value();
    const std::string otherFix =
        platform::profile::lookup(flightFile, "FMC", "activeFpl.fpl.0.legs.4.wpt.data").value();
    const std::string vnav = platform::profile::lookup(flightFile, "FMC", leg + ".vnav").value();
    std::string flipped = fix;
    // Sets digit 13 to '1' if it was '0', and to '0' otherwise, so the value always changes.
    flipped[13] = flipped[13] == '0' ? '1' : '0';
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string key;
    } cases[] = {
        {"NameMissing",
         [&] { platform::profile::removeKey(flightFile, "FMC", leg + ".wpt.ident"); },
         leg + ".wpt.ident"},
        {"NameEmpty", [&] { writeKey((leg + ".wpt.ident").c_str(), ""); }, leg + ".wpt.ident"},
        {"NameTooLong", [&] { writeKey((leg + ".wpt.ident").c_str(), "W2ABCDEFGHIJKLMNOPQR"); },
         leg + ".wpt.ident"},
        {"BitFlipped", [&] { writeKey((leg + ".wpt.data").c_str(), flipped); }, check},
        {"HalfConstraint",
         [&] { writeKey((leg + ".vnav").c_str(), vnav.substr(0, vnav.size() / 2)); }, check},
        {"DoubledFix", [&] { doubleKeyBefore(flightFile, leg + ".wpt.data", otherFix); }, check},
        {"RecordMissing", [&] { platform::profile::removeKey(flightFile, "FMC", leg + ".vnav"); },
         check},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(flightFile, std::ios::binary | std::ios::trunc) << intact;
        c.damage();
        load();
        ASSERT_EQ(activeFlightPlan.legs.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            const FlightPlanLeg& loaded = activeFlightPlan.legs[i];
            EXPECT_EQ(loaded.isDiscontinuity(), i == 2) << i;
            if (i != 2) {
                EXPECT_EQ(loaded.wpt.ident, saved[i].wpt.ident) << i;
                EXPECT_EQ(loaded.wpt.latitude, saved[i].wpt.latitude) << i;
            }
        }
        EXPECT_TRUE(logHolds(flight.module, "Flight state: FMC " + c.key +
                                                " damaged, its leg loaded as a discontinuity"));
    }
    // Removes every .check line, giving a file without the leg checks.
    std::string earlier;
    std::istringstream lines(intact);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(".check=") == std::string::npos) {
            earlier += line + "\n";
        }
    }
    // The two texts must differ, which shows that some check lines were removed.
    ASSERT_NE(earlier, intact);
    for (const std::string& text : {intact, earlier}) {
        std::ofstream(flightFile, std::ios::binary | std::ios::trunc) << text;
        // A three-leg plan is flying before each load, so six legs afterwards can only come from
        // the file.
        buildPredictionRoute(activeFlightPlan, 3, 20.0);
        load();
        ASSERT_EQ(activeFlightPlan.legs.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            EXPECT_FALSE(activeFlightPlan.legs[i].isDiscontinuity()) << i;
            EXPECT_EQ(activeFlightPlan.legs[i].wpt.ident, saved[i].wpt.ident) << i;
        }
        // The constraint on leg 2 comes back equal in both files.
        EXPECT_EQ(activeFlightPlan.legs[2].vnav, saved[2].vnav);
    }
}

// A record of the plan's own that reads whole but is not as saved (a bit flipped in the
// destination, another plan's origin under a doubled key, a name or a count changed) loads in
// its cleared form with a log line naming its check, and costs nothing the rest of the plan
// held: a changed count loads every leg the file holds.
TEST_F(FmsSavedFlight, APlanRecordThatIsNotAsSavedLoadsClearedAndTheRestAsSaved) {
    const std::string plan = "activeFpl.fpl.0";
    buildPredictionRoute(activeFlightPlan, 6, 20.0);
    // A name is set so that the name record has something to clear.
    activeFlightPlan.setName("ROUTE1");
    activeFlightPlan.recalculate(fms().planContext());
    const std::vector<FlightPlanLeg> saved = activeFlightPlan.legs;
    const std::string origin = activeFlightPlan.org.ident;
    const std::string destination = activeFlightPlan.dest.ident;
    save();
    const std::string intact = TempFolder::read(flightFile);
    std::string flippedDest =
        platform::profile::lookup(flightFile, "FMC", plan + ".dest.data").value();
    flippedDest[13] = flippedDest[13] == '0' ? '1' : '0';
    const std::string otherFix =
        platform::profile::lookup(flightFile, "FMC", plan + ".legs.3.wpt.data").value();
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string record;
        // Only the doubled count logs a different outcome, naming the legs it read instead.
        std::string loaded = "defaults loaded";
    } cases[] = {
        {"DestinationBitFlipped", [&] { writeKey((plan + ".dest.data").c_str(), flippedDest); },
         ".dest"},
        {"OriginDoubled", [&] { doubleKeyBefore(flightFile, plan + ".org.data", otherFix); },
         ".org"},
        {"NameChanged", [&] { writeKey((plan + ".name").c_str(), "ROUTE2"); }, ".name"},
        {"CountDoubled", [&] { doubleKeyBefore(flightFile, plan + ".legs.count", "3"); },
         ".legs.count", "the legs held read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(flightFile, std::ios::binary | std::ios::trunc) << intact;
        c.damage();
        // The plan flying before each load has three legs, so six legs after it show the legs came
        // from the file.
        buildPredictionRoute(activeFlightPlan, 3, 20.0);
        load();
        const std::string record = c.record;
        // Only the damaged record comes back empty; the others keep their saved values.
        EXPECT_EQ(activeFlightPlan.org.ident, record == ".org" ? "" : origin);
        EXPECT_EQ(activeFlightPlan.dest.ident, record == ".dest" ? "" : destination);
        EXPECT_EQ(activeFlightPlan.name(), record == ".name" ? "" : "ROUTE1");
        // Even with "3" read first for the count, every one of the six legs in the file loads.
        ASSERT_EQ(activeFlightPlan.legs.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            EXPECT_FALSE(activeFlightPlan.legs[i].isDiscontinuity()) << i;
            EXPECT_EQ(activeFlightPlan.legs[i].wpt.ident, saved[i].wpt.ident) << i;
            EXPECT_EQ(activeFlightPlan.legs[i].wpt.latitude, saved[i].wpt.latitude) << i;
        }
        EXPECT_TRUE(logHolds(flight.module,
                             "Flight state: FMC " + plan + record + ".check damaged, " + c.loaded));
    }
}

TEST_F(FmsSavedFlight, AMissingPilotPointCostsOnlyItself) {
    fms().pilotPoints().add(temporaryPoint("*PBD01", 47.1));
    fms().pilotPoints().add(temporaryPoint("*PBD03", 47.2));
    fms().pilotPoints().add(temporaryPoint("*PBD05", 47.3));
    fms().pilotPoints().add(temporaryPoint("*PBD07", 47.4));
    save();
    std::string text = TempFolder::read(flightFile);
    // Each pass searches from the start and erases one line of point 1, up to and including its
    // newline, until none is left.
    for (std::size_t at; (at = text.find("\npilotPoint.1.")) != std::string::npos;) {
        text.erase(at + 1, text.find('\n', at + 1) - at);
    }
    std::ofstream(flightFile, std::ios::binary | std::ios::trunc) << text;
    // Point 2's first bytes become the value named nan.
    writeKey("pilotPoint.2.data",
             withBytes(platform::profile::lookup(flightFile, "FMC", "pilotPoint.2.data").value(), 0,
                       "000000000000F87F"));
    // Every point is removed, so only the load can bring points back.
    for (const char* ident : {"*PBD01", "*PBD03", "*PBD05", "*PBD07"}) {
        fms().pilotPoints().remove(ident);
    }
    load();
    EXPECT_NE(fms().pilotPoints().find("*PBD01"), nullptr);
    // The assertions treat key index 1 as *PBD03 and index 2 as *PBD05: the first lost its keys
    // and the second its latitude.
    EXPECT_EQ(fms().pilotPoints().find("*PBD03"), nullptr);
    EXPECT_EQ(fms().pilotPoints().find("*PBD05"), nullptr) << "a latitude that is not a number";
    ASSERT_NE(fms().pilotPoints().find("*PBD07"), nullptr) << "the points after them load";
    EXPECT_DOUBLE_EQ(fms().pilotPoints().find("*PBD07")->latitude, 47.4);
    // The log counts both lost points in one line.
    EXPECT_TRUE(
        logHolds(flight.module, "Flight state: FMC 2 pilot points missing or damaged, not loaded"));
}

TEST_F(FmsSavedFlight, AFlightWithoutTheSectionLeavesTheFmsAsItIs) {
    fillFlightState();
    // No save has run yet, so the file holds only this other section and no FMC section.
    platform::profile::write(flightFile, "TAVI.OTHER", "kept", "1");
    load();
    EXPECT_EQ(fms().navIndexSubPage, 2);
    EXPECT_EQ(activeLegIdents().size(), 4u);
    EXPECT_NE(fms().pilotPoints().find("*PBD03"), nullptr);
}

TEST_F(FmsSavedFlight, PilotPointsLoadByIdentAndKeepThoseHeld) {
    fms().pilotPoints().add(temporaryPoint("*PBD01", 47.1));
    fms().pilotPoints().add(temporaryPoint("*PBD03", 47.2));
    fms().pilotPoints().add(temporaryPoint("*PBD05", 47.3));
    save();
    // The count is written as the number of points held.
    EXPECT_EQ(platform::profile::lookup(flightFile, "FMC", "pilotPoints.count"), "3");
    for (const char* ident : {"*PBD01", "*PBD03", "*PBD05"}) {
        fms().pilotPoints().remove(ident);
    }
    // The held *PBD01 has latitude 47.9 where the saved one has 47.1, so its latitude shows which
    // one survived.
    fms().pilotPoints().add(temporaryPoint("*PBD01", 47.9));
    writeKey("pilotPoint.1.ident", "");
    // A count far above the three points written must not stop the load from bringing the points
    // the file holds.
    writeKey("pilotPoints.count", "2000000000");
    load();
    ASSERT_NE(fms().pilotPoints().find("*PBD01"), nullptr);
    EXPECT_DOUBLE_EQ(fms().pilotPoints().find("*PBD01")->latitude, 47.9)
        << "the point held keeps its definition";
    EXPECT_EQ(fms().pilotPoints().find("*PBD03"), nullptr) << "a point without an ident";
    ASSERT_NE(fms().pilotPoints().find("*PBD05"), nullptr);
    EXPECT_DOUBLE_EQ(fms().pilotPoints().find("*PBD05")->latitude, 47.3);
}

// Saved while the avionics master was off, the flight is loaded after the power came back:
// the power then returns to the loaded flight as it would have returned to the saved one. A
// loss within the memory's hold-up keeps the fuel the FMS counted; a longer one has cleared it.
TEST_F(FmsSavedFlight, AFlightSavedDuringAPowerLossKeepsWhatTheLossWouldKeep) {
    struct Case {
        double secondsOff;
        bool fuelKept;
    };
    // A 5-second loss keeps the counted fuel; a 40-second loss clears it.
    for (const Case& loss : {Case{5.0, true}, Case{40.0, false}}) {
        SCOPED_TRACE(loss.secondsOff);
        Electric& electric = *flight.aircraft().electric();
        // Twenty seconds of flight make sure some fuel has been counted before the power goes.
        flight.fly(20.0);
        const float counted = fms().fuelMgt().totalFuelUsed();
        ASSERT_GT(counted, 0.0f);
        setAvionicsMaster1(electric, false);
        flight.fly(loss.secondsOff);
        // The FMS is unpowered at the moment of the save.
        ASSERT_FALSE(fms().powered);
        save();
        setAvionicsMaster1(electric, true);
        flight.fly(5.0);
        ASSERT_TRUE(fms().powered);

        // The power came back before the load, so the load must apply the loss as the saved flight
        // would have.
        load();
        ASSERT_TRUE(fms().powered);
        const float loaded = fms().fuelMgt().totalFuelUsed();
        // Prints both amounts to the test output for each loss length.
        std::printf("power off %4.1f s: fuel counted %.2f lb at the loss, %.2f lb after the load\n",
                    loss.secondsOff, static_cast<double>(counted), static_cast<double>(loaded));
        if (loss.fuelKept) {
            // With the fuel kept, the loaded total is at least the amount at the loss, because
            // counting may have gone on since.
            EXPECT_GE(loaded, counted);
        } else {
            EXPECT_LT(loaded, counted);
        }
    }
}

TEST_F(FmsSavedFlight, VnavComesBackWithTheFlight) {
    fillFlightState();
    // The route ends at the destination, so it can be predicted and flown by VNAV.
    activeFlightPlan.legs.back().wpt = activeFlightPlan.dest;
    activeFlightPlan.recalculate(fms().planContext());
    PerfInit& perf = fms().perfInit();
    // A null return means the loaded aircraft was accepted.
    ASSERT_EQ(enterLoadedAircraft(perf, 9000), nullptr);
    confirmPerformanceByKeys(fms());
    flight.fly(1.0);
    const VnavState before = fms().vnav().state;
    ASSERT_TRUE(before.valid);
    ASSERT_GT(before.speedCommandIas, 0);
    save();
    // A missing key gives an empty string, which fails the length check. 320 hex digits is 160
    // bytes.
    EXPECT_EQ(platform::profile::lookup(flightFile, "FMC", "Vnav.Data").value_or("").size(), 320u);

    // Deleting the cargo by keys leaves VNAV invalid, so a valid state after the load can only
    // come from the file.
    deleteCargoByKeys(fms());
    flight.fly(0.1);
    ASSERT_FALSE(fms().vnav().state.valid) << "reset without a confirmed initialisation";
    // Read as the simulator's flight-loaded notification reads it, before a frame runs VNAV.
    flight.aircraft().loadFlightState(flightFile);
    const VnavState& after = fms().vnav().state;
    EXPECT_TRUE(after.valid);
    EXPECT_EQ(after.targetAltitude, before.targetAltitude);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.speedCommandIas, before.speedCommandIas);
    EXPECT_DOUBLE_EQ(after.speedCommandMach, before.speedCommandMach);
    EXPECT_EQ(after.speedByMach, before.speedByMach);
    EXPECT_DOUBLE_EQ(after.flightPathAngle, before.flightPathAngle);
}

} // namespace
} // namespace tavi::test

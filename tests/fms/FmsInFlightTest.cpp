/*
 * Flies a simulated aircraft through FlightScenario and checks the FMS as a crew meets it in
 * flight: searches that follow the aircraft, PC keys reaching the CDU, the perf file's loading,
 * refusal and saving, cruise learning, timed predictions, the transition-altitude reminder,
 * take-off and go-around handling, and leg ETAs. Most tests start the scenario in flight, act
 * through keys, panel events or direct calls, then fly simulated seconds before reading the FMS's
 * state. The perf-file tests write the module's file before the scenario starts and read it back
 * after module.deinit(), the stop at which learned cells are saved. confirmPerformance sets the
 * global activeFlightPlan and a confirmed initialisation, and the learning and prediction tests
 * call it first.
 */
#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Baro.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/FlightSummary.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/RouteTimes.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduInitialisation.h"
#include "support/FileSizeLimit.h"
#include "support/FlightScenario.h"
#include "support/OverheadSwitches.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <vector>

namespace tavi::test {
namespace {

// Minutes of latitude per degree, so a point N nm north lies N / kNmPerDegree degrees further up.
constexpr double kNmPerDegree = 60.0;

class FmsInFlight : public testing::Test {
protected:
    Fms& fms() { return *flight.aircraft().fms(); }
    // The nav database's nearest airport at this moment; the tests fly the aircraft and ask again
    // to see the answer change.
    std::string closestAirport() {
        Waypoint airport;
        fms().navDatabase().getClosestAirport(airport);
        return airport.ident;
    }
    // The first match the search returns, which the identifier-search test expects to be the
    // nearest; a default Waypoint comes back where nothing matches.
    Waypoint firstFound(const std::string& ident) {
        std::vector<Waypoint> found;
        fms().navDatabase().findWaypoints(ident, found, true);
        return found.empty() ? Waypoint{} : found.front();
    }

    FlightScenario flight;
};

TEST_F(FmsInFlight, NearestAirportFollowsTheAircraftNorth) {
    // 2.5 nm south of ZZAB, flying north towards ZZAC 10 nm beyond it.
    flight.startInFlight(47.0 + 7.5 / kNmPerDegree, 8.0, 5000.0, 0.0, 250.0);
    // At 7.5 nm north of 47 degrees the aircraft is 2.5 nm from ZZAB and 12.5 nm from ZZAC.
    EXPECT_EQ(closestAirport(), "ZZAB");
    // Past 17.5 nm north the aircraft is 2.5 nm short of ZZAC and 7.5 nm beyond ZZAB, so ZZAC is
    // nearer; at 250 kt those 10 nm take 144 s, inside the 200 s allowed.
    ASSERT_TRUE(flight.flyUntil(
        200.0, [&] { return fms().position.latitude > 47.0 + 17.5 / kNmPerDegree; }));
    EXPECT_EQ(closestAirport(), "ZZAC");
}

TEST_F(FmsInFlight, IdentifierSearchAnswersTheNearestPointFirst) {
    // Starting 0.2 degrees north of the TWIN at 46 degrees, that one is nearer than the one at 48
    // degrees.
    flight.startInFlight(46.2, 7.0, 5000.0, 180.0, 250.0);
    EXPECT_DOUBLE_EQ(firstFound("TWIN").latitude, 46.0);
    // Moved to 0.2 degrees south of the northern TWIN; a second of flight passes before the search
    // is asked again.
    flight.simulator().placeInFlight(47.8, 9.0, 5000.0, 0.0, 250.0);
    flight.fly(1.0);
    EXPECT_DOUBLE_EQ(firstFound("TWIN").latitude, 48.0);
}

TEST_F(FmsInFlight, PcKeysTypeIntoTheCduOnlyWithItsButtonOnAndItsWindowOpen) {
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    sim::Host& host = flight.simulator().host;
    flight.simulator().panel.setPanelWindowOpen(kCduWindow, true);
    // Keyboard input is still off here, so the key is not consumed.
    EXPECT_FALSE(host.key('A', true));
    fms().toggleKeyboardInput();
    EXPECT_TRUE(host.key('A', true));
    EXPECT_TRUE(host.key('7', true));
    // With the window closed the 'B' is not typed, whatever key() answers, so the scratchpad keeps
    // only "A7".
    flight.simulator().panel.setPanelWindowOpen(kCduWindow, false);
    host.key('B', true);
    EXPECT_EQ(fms().scratchPad().text(), "A7");
    flight.simulator().panel.setPanelWindowOpen(kCduWindow, true);
    // toggleKeyboardInput flips the state, so this second call turns input off again and 'C' is
    // refused with the window open.
    fms().toggleKeyboardInput();
    EXPECT_FALSE(host.key('C', true));
    EXPECT_EQ(fms().scratchPad().text(), "A7");
}

// The perf file where the module looks for it.
std::filesystem::path perfFile(const ModuleHarness& module) {
    // The path under the scenario module's own folder; the learning test copies the file from one
    // scenario's folder to another's.
    return module.folder.path() / "Orvane/PerfDB/vosk300x.perf";
}

void writeFloats(const std::filesystem::path& path, const std::vector<float>& values) {
    std::filesystem::create_directories(path.parent_path());
    // Truncates any earlier file and writes the floats' raw bytes in the machine's order; the
    // directories are made first so the open does not fail in a new folder.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(values.data()),
               static_cast<std::streamsize>(values.size() * sizeof(float)));
}

std::size_t cellIndex(FmsPerf::Table table, int32_t row, int32_t column) {
    // Tables lie one after another, kCellCount cells each, their cells row by row: table 2, row 5,
    // column 5 is at 2 * kCellCount + 5 * kColumns + 5.
    return table * FmsPerf::kCellCount + static_cast<std::size_t>(row * FmsPerf::kColumns + column);
}

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing file gives an empty string, since the stream fails to open and the iterator starts
    // at its end.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(FmsInFlight, DamagedPerfFileIsRefusedWholeKeptAsideAndNeverWrittenOver) {
    struct Row {
        const char* name;
        std::size_t floats;
        float lastCell;
    };
    // The first two rows are refused by size alone; the last two are the right size with one cell
    // that is not finite.
    const Row rows[] = {
        {"short", FmsPerf::kFileBytes / sizeof(float) - 1, 50.0f},
        {"long", FmsPerf::kFileBytes / sizeof(float) + 1, 50.0f},
        {"not a number", FmsPerf::kFileBytes / sizeof(float),
         std::numeric_limits<float>::quiet_NaN()},
        {"infinite", FmsPerf::kFileBytes / sizeof(float), std::numeric_limits<float>::infinity()},
    };
    // Each row takes a fresh scenario, since starting moves the refused file away and the stop
    // writes a new one.
    for (const Row& row : rows) {
        FlightScenario scenario;
        // The first table's cells are sound; the damage is in the last table.
        std::vector<float> values(row.floats, 40.0f);
        values[cellIndex(FmsPerf::DescentFuel, 5, 5)] = row.lastCell;
        writeFloats(perfFile(scenario.module), values);
        // Read before the start moves the file aside, to compare with the kept copy afterwards.
        const std::string refused = bytesOf(perfFile(scenario.module));
        scenario.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
        const std::vector<std::string> lines = scenario.module.logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "Perf file refused, kept as vosk300x.perf.refused, default tables "
                             "used"),
                  1)
            << row.name;
        FmsPerf& perf = scenario.aircraft().fms()->performance();
        // The file set this cell to 40, so 0 shows its sound first table was not taken either: the
        // file is refused whole.
        EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, 5, 5), 0.0f) << row.name;
        // Row 1, column 0 is an axis value, present in the default tables though their cells are
        // empty.
        EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, 1, 0), 1000.0f) << row.name << ": the axes";

        // What this flight learns is saved at the stop beside the refused file, not over it.
        perf.learnCruise(FmsPerf::kReferenceWeight, 250.0f, 5000.0f, 31.0f, 0.0f);
        scenario.module.deinit();
        // The refused copy still holds the original bytes after the save, so the save went to the
        // perf file's own name.
        const std::filesystem::path aside = perfFile(scenario.module).string() + ".refused";
        EXPECT_EQ(bytesOf(aside), refused) << row.name;
        FmsPerf fresh;
        fresh.setPath(perfFile(scenario.module));
        // The saved file loads as a sound one and gives back the learned cruise flow.
        ASSERT_TRUE(fresh.load()) << row.name;
        EXPECT_EQ(fresh.cruiseFuelFlow(FmsPerf::kReferenceWeight, 250.0f, 5000.0f, 0.0f), 31.0f);
    }
}

TEST_F(FmsInFlight, ASecondRefusedPerfFileIsKeptBesideTheFirst) {
    // Three floats is a wrong size, so this file is refused while an earlier refused copy already
    // stands.
    writeFloats(perfFile(flight.module), std::vector<float>(3, 1.0f));
    writeFloats(perfFile(flight.module).string() + ".refused", std::vector<float>(2, 2.0f));
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    // The first refused copy keeps its 2 floats; the new one takes the same name with 2 appended,
    // and the perf file is moved there rather than copied.
    EXPECT_EQ(bytesOf(perfFile(flight.module).string() + ".refused").size(), 2 * sizeof(float));
    EXPECT_EQ(bytesOf(perfFile(flight.module).string() + ".refused2").size(), 3 * sizeof(float));
    EXPECT_FALSE(std::filesystem::exists(perfFile(flight.module)));
}

TEST_F(FmsInFlight, APerfFileThatCannotBeSavedKeepsTheOldFileAndIsLogged) {
    // A sound file that loads, so a failed save has something to leave in place.
    std::vector<float> values(FmsPerf::kFileBytes / sizeof(float), 40.0f);
    writeFloats(perfFile(flight.module), values);
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    fms().performance().learnCruise(FmsPerf::kReferenceWeight, 250.0f, 5000.0f, 31.0f, 0.0f);
    // Room for the log's last lines, not for a whole perf file.
    const auto logSize = std::filesystem::file_size(flight.module.folder.path() / "panel/tavi.log");
    // The limit must let the log take its last lines yet keep a whole perf file from fitting, or
    // the save would succeed.
    ASSERT_LT(logSize + 2048, FmsPerf::kFileBytes);
    {
        // The limit holds only inside this block, over the save at the stop; the reads after it
        // are not limited.
        const FileSizeLimit fullDisk(logSize + 2048);
        flight.module.deinit();
    }
    // The old file reads back byte for byte, so the failed save left it whole rather than cut
    // short.
    EXPECT_EQ(bytesOf(perfFile(flight.module)),
              std::string(reinterpret_cast<const char*>(values.data()), FmsPerf::kFileBytes));
    const std::vector<std::string> lines = flight.module.logLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               // rfind from position 0 matches only at the line's start, so any
                               // reason may follow the colon.
                               return line.rfind("Perf file not saved: ", 0) == 0;
                           }),
              lines.end());
}

TEST_F(FmsInFlight, MissingPerfFileStartsEmptyWithoutComplaint) {
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    const std::vector<std::string> lines = flight.module.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Perf file refused, default tables used"), 0);
    // With no file the cruise table starts empty, every cell 0.
    EXPECT_EQ(fms().performance().cell(FmsPerf::CruiseFuel, 5, 15), 0.0f);
}

// A confirmed initialisation that matches the simulator's weight, on a plan before its end.
void confirmPerformance(FlightScenario& scenario) {
    Fms& fms = *scenario.aircraft().fms();
    NavDatabase& database = fms.navDatabase();
    std::vector<Waypoint> origin;
    std::vector<Waypoint> destination;
    std::vector<Waypoint> fix;
    // The plan runs ZZAA, P, ZZAE, with the destination inserted as a leg as well, which the
    // assert below checks leaves the plan before its route end.
    database.searchAirports("ZZAA", origin);
    database.searchAirports("ZZAE", destination);
    database.searchWpts("P", fix);
    ASSERT_FALSE(origin.empty() || destination.empty() || fix.empty());
    const FlightPlanContext& context = fms.planContext();
    activeFlightPlan.setOrigin(origin.front(), context);
    activeFlightPlan.setDestination(destination.front(), context);
    activeFlightPlan.insertWaypoint(fix.front(), 0, false, context);
    activeFlightPlan.insertWaypoint(destination.front(), 1, false, context);
    ASSERT_TRUE(activeFlightPlan.isBeforeRouteEnd());
    // The simulator's weight is in kg; dividing by 0.453592 gives pounds, and the BOW is what
    // remains after 2000 lb of fuel with no passengers or cargo: 20000 kg is about 44092 lb,
    // giving a BOW of 42092 lb.
    const double weightLb = scenario.aircraft().adc()->weight() / 0.453592;
    fms.perfInit().passengerCount = 0;
    fms.perfInit().cargoWeight = 0.0;
    fms.perfInit().fuelWeight = 2000.0;
    fms.perfInit().bow = weightLb - fms.perfInit().fuelWeight;
    // Confirmed through the CDU keys, the way a crew confirms it.
    confirmPerformanceByKeys(fms);
}

struct LearnedCell {
    int32_t row = 0;
    int32_t column = 0;
    float value = 0.0f;
};

// The learned cells of the cruise table.
std::vector<LearnedCell> learnedCruiseCells(FmsPerf& perf) {
    // Row 0 and column 0 hold the axes, so the loops start at 1; a non-zero cell beyond them
    // counts as learned, since the table starts empty.
    std::vector<LearnedCell> cells;
    for (int32_t row = 1; row < FmsPerf::kRows; ++row) {
        for (int32_t column = 1; column < FmsPerf::kColumns; ++column) {
            if (const float value = perf.cell(FmsPerf::CruiseFuel, row, column); value != 0.0f) {
                cells.push_back({row, column, value});
            }
        }
    }
    return cells;
}

TEST_F(FmsInFlight, CruiseLearnedInOneRunIsReadByTheNext) {
    flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    // Altitude hold keeps 8000 ft and holdSpeed on each step keeps 250 kt, so the cruise stays in
    // one cell.
    flight.pressAutopilotEngage();
    flight.pressKey(kAltitudeHoldEvent);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Alt);
    confirmPerformance(flight);
    flight.fly(150.0, [this] { flight.holdSpeed(250.0); });
    const std::vector<LearnedCell> cells = learnedCruiseCells(fms().performance());
    ASSERT_EQ(cells.size(), 1u) << "steady minutes at one altitude and speed";
    const LearnedCell learned = cells.front();
    // The cell where 8000 ft and 250 kt fall in the table, the column allowed one either side.
    EXPECT_EQ(learned.row, 8);
    EXPECT_NEAR(learned.column, 16, 1) << "about 250 kt";
    flight.module.deinit();
    // The stop saved a full-size file and left no .tmp file behind.
    ASSERT_EQ(std::filesystem::file_size(perfFile(flight.module)), FmsPerf::kFileBytes);
    EXPECT_FALSE(std::filesystem::exists(perfFile(flight.module).string() + ".tmp"));

    FlightScenario next;
    std::filesystem::create_directories(perfFile(next.module).parent_path());
    // The second scenario reads the copy at its own start.
    std::filesystem::copy_file(perfFile(flight.module), perfFile(next.module));
    next.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    EXPECT_EQ(
        next.aircraft().fms()->performance().cell(FmsPerf::CruiseFuel, learned.row, learned.column),
        learned.value);
}

TEST_F(FmsInFlight, LearningOutlivesAWithdrawnInitialisation) {
    flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    flight.pressAutopilotEngage();
    flight.pressKey(kAltitudeHoldEvent);
    confirmPerformance(flight);
    flight.fly(150.0, [this] { flight.holdSpeed(250.0); });
    const std::vector<LearnedCell> cells = learnedCruiseCells(fms().performance());
    ASSERT_FALSE(cells.empty());
    setAvionicsMaster1(*flight.aircraft().electric(), false);
    // The 0.2 s past kStoredPlanKeptMs makes sure the power loss outlasts the limit before the
    // check.
    flight.fly(Fms::kStoredPlanKeptMs / 1000.0 + 0.2);
    ASSERT_FALSE(fms().predictionsAvailable()) << "a power loss outlasting the memory withdraws it";
    // The cell learned before the power loss is still saved at the stop.
    flight.module.deinit();
    FmsPerf kept;
    kept.setPath(perfFile(flight.module).string());
    ASSERT_TRUE(kept.load());
    EXPECT_EQ(kept.cell(FmsPerf::CruiseFuel, cells.front().row, cells.front().column),
              cells.front().value);
}

// CONFIRM INIT predicts at once; the predictions then run again every minute, and between runs
// the speed targets follow the altitude: climbing through the speed-limit altitude lifts the
// climb target from the limit to the schedule's 270 kt.
TEST_F(FmsInFlight, ConfirmedPredictionsRunEveryMinuteAndTheTargetsFollowTheClimb) {
    // 300 ft below 10000 ft, where the expectation below places the speed-limit altitude.
    flight.startInFlight(47.0, 8.0, 9700.0, 0.0, 250.0);
    flight.pressAutopilotEngage();
    flight.pressKey(kAltitudeHoldEvent);
    confirmPerformance(flight);
    // Run once now, so the record's time is that of the confirmation.
    fms().updateFuelPredictions();
    // A reference to the FMS's record, so reading its time later sees any later run.
    const PredictionRecord& predicted = fms().predictions();
    ASSERT_TRUE(fms().predictionsAvailable());
    const uint32_t confirmedAt = predicted.time;
    EXPECT_EQ(fms().speedTargets().climbLimited.ias, 240)
        << "10 kt under the limit below its altitude";

    flight.setAltitudePreselect(12000);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(2000);
    // The 600 ft to 10300 ft take 18 s at 2000 fpm, well under a minute, so no timed run has come
    // yet.
    ASSERT_TRUE(flight.flyUntil(
        40.0, [this] { return flight.altitudeFeet() > 10300.0; },
        [this] { flight.holdSpeed(250.0); }));
    EXPECT_EQ(predicted.time, confirmedAt) << "not yet a minute";
    EXPECT_EQ(fms().speedTargets().climbLimited.ias, 270);

    // Another 60 s carries past the interval from the first run, so a run must have come.
    flight.fly(60.0, [this] { flight.holdSpeed(250.0); });
    EXPECT_GE(predicted.time - confirmedAt, Fms::kPredictionIntervalMs);
}

std::size_t baroReminders(Fms& fms) {
    const auto& queued = fms.messages().messages();
    return static_cast<std::size_t>(
        std::count_if(queued.begin(), queued.end(), [](const CduMessage& message) {
            // Counts each queued reminder, so a second one would show as 2.
            return message.text == BaroSetCheck::kMessage;
        }));
}

TEST_F(FmsInFlight, ClimbingThroughTheTransitionAltitudeOnTheLocalSettingRemindsOnce) {
    flight.startInFlight(47.0, 8.0, 17980.0, 0.0, 250.0);
    confirmPerformance(flight);
    flight.fly(0.5);
    EXPECT_EQ(baroReminders(fms()), 0u) << "armed within 100 ft of 18000 ft";
    // 30.12 inHg is a local setting rather than standard 29.92, and the aircraft is then moved
    // through the transition altitude in one step.
    flight.aircraft().baro()->setBaroSetting(30.12f);
    flight.simulator().placeInFlight(47.0, 8.0, 21500.0, 0.0, 250.0);
    flight.fly(0.5);
    EXPECT_EQ(baroReminders(fms()), 1u);
    // Cleared so that a new reminder would show; climbing on without crossing again must not queue
    // one.
    fms().messages().clear();
    flight.simulator().placeInFlight(47.0, 8.0, 23000.0, 0.0, 250.0);
    flight.fly(0.5);
    EXPECT_EQ(baroReminders(fms()), 0u) << "one reminder per crossing";
}

// Parked with the brakes set in a gale from ahead, the airspeed reads past the take-off
// threshold while the aircraft stands: no flight begins, and none ends when the wind drops, so
// FLIGHT SUMMARY never replaces the page. Released into the same wind, the roll still counts.
TEST_F(FmsInFlight, ParkedInAGaleIsNoFlight) {
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.pressKey(kParkingBrakeEvent);
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    // Wind from the aircraft's heading, converted from radians, is a headwind; 55 kt lifts the
    // indicated airspeed past the airborne threshold while the aircraft stands.
    flight.simulator().atmosphere.setWind(
        flight.simulator().flight.state().heading * kDegreesPerRadian, 55.0);
    flight.fly(10.0);
    ASSERT_GT(flight.aircraft().adc()->indicatedAirspeed, Fms::kAirborneIndicatedAirspeed)
        << "the gale shows on the airspeed";
    EXPECT_FALSE(fms().airborne);
    // Dropping the wind would end a flight had one begun, bringing FLIGHT SUMMARY up in place of
    // the plan page.
    flight.simulator().atmosphere.setWind(0.0, 0.0);
    flight.fly(10.0);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    // Negative times mean none was recorded.
    EXPECT_LT(fms().flightSummary().takeoffTime, 0.0);
    EXPECT_LT(fms().flightSummary().landingTime, 0.0);

    flight.simulator().atmosphere.setWind(
        flight.simulator().flight.state().heading * kDegreesPerRadian, 55.0);
    // The parking brake event toggles, so this press releases it.
    flight.pressKey(kParkingBrakeEvent);
    flight.setThrustLevers(FlightScenario::kMaxLever);
    EXPECT_TRUE(flight.flyUntil(60.0, [&] { return fms().airborne; }))
        << "the take-off roll into the wind";
}

TEST_F(FmsInFlight, ToGaOnTheRunwayMovesTheFmsPositionToTheOriginRunway) {
    // R1 on POS INIT loads the GPS position into the FMS.
    constexpr int32_t kGpsPositionLoadKey = cdu_key::kR1;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    std::vector<Runway> runways;
    fms().navDatabase().getAirportRunways("ZZAA", runways);
    ASSERT_FALSE(runways.empty());
    // The plan's runway a tenth of a mile north of where the aircraft stands.
    Runway runway = runways.front();
    const double gpsLatitude = flight.aircraft().gps()->latitude;
    const double gpsLongitude = flight.aircraft().gps()->longitude;
    // 0.1 nm north is 0.1 / 60 degrees of latitude.
    runway.latitude = gpsLatitude + 0.1 / kNmPerDegree;
    runway.longitude = gpsLongitude;
    activeFlightPlan.setOriginRunway(runway, fms().planContext());
    fms().setPage(cdu_page::kPositionInit, 1);
    fms().pressKey(kGpsPositionLoadKey);
    ASSERT_TRUE(fms().position.initialised);

    flight.pressKey(kFlightDirectorToggleEvent);
    flight.fly(0.5);
    // TOGA on the runway moves the FMS position onto the origin runway, recording its 0.1 nm
    // offset from the GPS.
    flight.pressKey(kToGaEvent);
    flight.fly(1.0);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga);
    EXPECT_EQ(fms().position.loadedFrom, 1);
    EXPECT_NEAR(fms().position.offsetDistance, 0.1, 1e-3);
    EXPECT_NEAR(fms().position.latitude, runway.latitude, 1e-5)
        << "kept on the runway while the GPS stands south of it";
    EXPECT_NEAR(fms().position.longitude, runway.longitude, 1e-5);
}

TEST_F(FmsInFlight, AGoAroundMakesTheMissedApproachTheRouteAndClimbsToItsAltitude) {
    flight.startInFlight(47.0, 8.0, 3000.0, 0.0, 180.0);
    flight.pressKey(kFlightDirectorToggleEvent);
    flight.fly(0.5);
    confirmPerformance(flight);
    // Tables filled so the predictions have data to run on.
    fillPerformanceTables(fms().performance());
    flight.setAltitudePreselect(1000);
    std::vector<Waypoint> fix;
    fms().navDatabase().searchWpts("ABC", fix);
    ASSERT_FALSE(fix.empty());
    missedApproachFlightPlan.insertWaypoint(fix.front(), 0, false, fms().planContext());
    ASSERT_GT(missedApproachFlightPlan.legCount(), 0u);
    // Climb, cruise and descent marked done, as on an approach, so the test can check that TOGA
    // clears them.
    fms().perfInit().climbDone = fms().perfInit().cruiseReached = fms().perfInit().descentStarted =
        true;
    // Confirmed long before: the cruise altitude was chosen then.
    fms().perfInit().optimumRequested = false;
    fms().perfInit().initCrzAlt = 31000;
    const int32_t elevation = static_cast<int32_t>(activeFlightPlan.dest.elevation);
    // On an approach leg, as LNAV last found it.
    fms().lnavState()->approach = true;
    flight.pressKey(kToGaEvent);
    // One simulator step, so the go-around is handled on the step that sees TOGA.
    flight.simulator().step();
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga);
    EXPECT_EQ(activeFlightPlan.org.ident, activeFlightPlan.dest.ident);
    EXPECT_EQ(activeFlightPlan.legs.front().wpt.ident, "ABC");
    EXPECT_EQ(missedApproachFlightPlan.legCount(), 0u);
    // 1500 ft above the destination's elevation, never under 1000 ft: an elevation of 1200 gives
    // 2700, one of -800 gives 700 and so 1000.
    EXPECT_EQ(fms().cruiseAltitude(), std::max(elevation + 1500, 1000));
    EXPECT_EQ(fms().vnav().state.targetAltitude, fms().cruiseAltitude()) << "climbs to it";
    EXPECT_EQ(fms().perfInit().initCrzAlt, 31000) << "the crew's entry stays as typed";
    EXPECT_FALSE(fms().perfInit().climbDone || fms().perfInit().cruiseReached ||
                 fms().perfInit().descentStarted);
}

// Seconds along a leg's drawn path at a true airspeed with the wind's share along each hundredth of
// a piece's own track.
double secondsAlongDrawnPath(const FlightPlanLeg& leg, double trueAirspeed, double windFrom,
                             double windKnots) {
    // Each piece is cut into 100 steps and each step timed on its chord's own track, so a turning
    // piece meets the wind from changing angles.
    constexpr int kSteps = 100;
    double seconds = 0.0;
    for (const PathSegment& piece : leg.drawnPath()) {
        double latitude = piece.startLatitude;
        double longitude = piece.startLongitude;
        for (int i = 1; i <= kSteps; ++i) {
            double nextLatitude = 0.0;
            double nextLongitude = 0.0;
            piece.pointAtShare(static_cast<double>(i) / kSteps, nextLatitude, nextLongitude);
            const double track =
                GcNav::courseBetween(latitude, longitude, nextLatitude, nextLongitude);
            const double groundSpeed =
                trueAirspeed - windKnots * std::cos((windFrom - track) * kRadiansPerDegree);
            // A step's nm over knots gives hours; times 3600 gives seconds.
            seconds += piece.length() / kSteps / groundSpeed * 3600.0;
            latitude = nextLatitude;
            longitude = nextLongitude;
        }
    }
    return seconds;
}

// Until the performance is confirmed a leg after the active one takes its drawn path at the true
// airspeed and the wind of the moment, each stretch on its own track; once predicted, its
// predicted time.
TEST(FmsInFlightWind, LegEtasFollowThePresentWindUntilPerformanceIsConfirmed) {
    const struct {
        const char* name;
        double windFrom;
        double windKnots;
    } winds[] = {{"still air", 0.0, 0.0},
                 {"60 kt from the north", 0.0, 60.0},
                 {"60 kt from the south", 180.0, 60.0},
                 {"60 kt from the west", 270.0, 60.0}};
    // Still air and 60 kt from three sides, so an ETA that ignored each stretch's own track would
    // miss by more than the tolerance.
    for (const auto& w : winds) {
        SCOPED_TRACE(w.name);
        FlightScenario flight;
        flight.simulator().atmosphere.setWind(w.windFrom, w.windKnots);
        flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
        Fms& fms = *flight.aircraft().fms();
        confirmPerformance(flight);
        flight.fly(2.0);
        ASSERT_GE(activeFlightPlan.legCount(), 2u);
        const Adc& adc = *flight.aircraft().adc();
        // Deleting cargo changes the initialisation, and the expectations that follow time the
        // legs as unconfirmed.
        deleteCargoByKeys(fms);
        flight.fly(0.1);
        const std::size_t active = activeFlightPlan.activeLeg;
        const FlightPlanLeg& second = activeFlightPlan.legs[active + 1];
        // The active fix's ETA is PROGRESS's TO line time from the clock.
        EXPECT_NEAR(fms.legEta(active), adc.zuluSeconds + timeToActiveFix(fms, *fms.lnavState()),
                    1.0);
        // Within 2 s, allowing for the 100-step chords against the FMS's own timing.
        EXPECT_NEAR(fms.legEta(active + 1) - fms.legEta(active),
                    secondsAlongDrawnPath(second, adc.trueAirspeed, w.windFrom, w.windKnots), 2.0)
            << "course " << second.course;

        // 0 is typed into L3 and the initialisation confirmed again by keys.
        fms.typeCharacter('0');
        fms.pressKey(cdu_key::kL3);
        confirmPerformanceByKeys(fms);
        std::vector<PlannedLeg> profile = currentProfile(activeFlightPlan);
        // A known predicted time on the leg after the active one, so its ETA can be checked
        // against it exactly.
        profile[activeFlightPlan.activeLeg + 1].prediction.time = 600.0f;
        activeFlightPlan.setProfile(profile);
        flight.fly(0.1);
        EXPECT_NEAR(fms.legEta(active + 1) - fms.legEta(active), 600.0, 1e-6)
            << "the leg's predicted time";
    }
}

TEST_F(FmsInFlight, NothingIsLearnedOrKeptUnconfirmed) {
    flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    flight.pressAutopilotEngage();
    flight.pressKey(kAltitudeHoldEvent);
    // Steady cruise as in the learning test, but with nothing confirmed.
    flight.fly(90.0, [this] { flight.holdSpeed(250.0); });
    EXPECT_TRUE(learnedCruiseCells(fms().performance()).empty());
    flight.module.deinit();
    // With nothing learned, the stop writes no perf file.
    EXPECT_FALSE(std::filesystem::exists(perfFile(flight.module)));
}

TEST_F(FmsInFlight, AConfirmedInitialisationPredictsTheRouteEveryTimeItChanges) {
    flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    confirmPerformance(flight);
    fillPerformanceTables(fms().performance());
    fms().updateFuelPredictions();
    ASSERT_TRUE(fms().predictionsAvailable());
    const PerfPrediction& prediction = fms().predictions().route;
    EXPECT_GT(prediction[PerfPrediction::FuelRequired], fms().perfInit().toFuel);
    EXPECT_GT(activeFlightPlan.timeToGo(), 0.0);
    EXPECT_GT(fms().perfInit().initCrzAlt, 0) << "chosen by the predictions";
    const uint32_t first = fms().predictions().time;
    // A plan change: within a second the predictions run again, long before the minute's timed run
    // would come.
    activeFlightPlan.recalculate(fms().planContext());
    flight.fly(1.0);
    EXPECT_GT(fms().predictions().time, first);

    activeFlightPlan.clear(fms().planContext());
    fms().updateFuelPredictions();
    EXPECT_FALSE(fms().predictionsAvailable()) << "no route, no performance data";
}

} // namespace
} // namespace tavi::test

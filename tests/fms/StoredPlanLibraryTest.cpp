/*
 * Tests the stored-plan library, which scans a folder of plan files into a list keyed by name,
 * saves plans as sectioned key=value text, and reads them back either whole or a slice of points
 * at a time. Each point is resolved through a lookup callback, here a fake database that also
 * records the airports each lookup was given. A log callback collects the library's messages into
 * `lines` so tests can check what was reported. The fixture fills the database with three airports
 * and two fixes and creates the CustomDB folder, and most tests scan it first because saving
 * before any scan is refused.
 */
#include "fms/StoredPlanLibrary.h"

#include "FlightPlanTestSupport.h"
#include "support/CommaLocale.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

// The library keeps a separate read for each purpose, so a select read and a splice read can both
// be under way at once.
constexpr auto kSelect = StoredPlanLibrary::ReadPurpose::Select;
constexpr auto kSplice = StoredPlanLibrary::ReadPurpose::Splice;

// The navigation database as the library sees it: points found again by kind and ident.
class FakeDatabase {
public:
    // Points are keyed by kind and ident, so adding the same pair again replaces the earlier
    // entry.
    void add(const Waypoint& point) { points[{point.kind, point.ident}] = point; }
    // A runway is stored twice: as its Waypoint part in `points`, so the kind-and-ident lookup
    // finds it, and whole in `runways`, so resolve can hand back its length and heading.
    void add(const Runway& runway) {
        points[{runway.kind, runway.ident}] = runway;
        runways[runway.ident] = runway;
    }

    // The airports are recorded before the lookup, so a test can check them even when the point is
    // not found; a hit overwrites the caller's point with the stored record.
    bool resolve(Waypoint& point, std::span<const std::string> airports) {
        lastAirports.assign(airports.begin(), airports.end());
        const auto found = points.find({point.kind, point.ident});
        if (found == points.end()) {
            return false;
        }
        // The whole runway is copied only when the caller passed a Runway object of runway kind;
        // any other point gets the Waypoint record. `runways.at` throws if that ident was only
        // ever added as a plain Waypoint.
        auto* runway = dynamic_cast<Runway*>(&point);
        if (runway && point.kind == WaypointKind::Runway) {
            *runway = runways.at(point.ident);
        } else {
            point = found->second;
        }
        return true;
    }

    // Holds only the most recent resolve call's list.
    std::vector<std::string> lastAirports;

private:
    std::map<std::pair<WaypointKind, std::string>, Waypoint> points;
    std::map<std::string, Runway> runways;
};

// Collects the keys in the order `plans()` yields them, and the tests compare that order against
// exact lists.
std::vector<std::string> namesOf(const StoredPlanLibrary& library) {
    std::vector<std::string> names;
    for (const auto& [name, plan] : library.plans()) {
        names.push_back(name);
    }
    return names;
}

// The names are sorted because directory_iterator visits entries in no specified order.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Builds only the Origin and Destination sections, with no Route section; both are typed as
// airports and given KAAA's and KBBB's coordinates whatever idents are passed. The keys are
// spelled the way the library writes them.
std::string headerFile(const char* origin, const char* destination) {
    return std::string("[Origin]\nident=") + origin +
           "\ntype=1\nlatitude=47.0\nlongtitude=8.0\n[Destination]\nident=" + destination +
           "\ntype=1\nlatitude=51.0\nlongtitude=0.0\n";
}

class StoredPlanLibraryTest : public testing::Test {
protected:
    // Members are constructed in declaration order, so `database` and `lines` already exist when
    // `library` receives callbacks that reach them through `this`.
    StoredPlanLibraryTest()
        : library(
              [this](Waypoint& point, std::span<const std::string> airports) {
                  return database.resolve(point, airports);
              },
              [this](std::string_view line) { lines.emplace_back(line); }) {
        database.add(airport("KAAA", 47.0, 8.0));
        database.add(airport("KBBB", 51.0, 0.0));
        database.add(airport("KCCC", 40.0, -70.0));
        database.add(fix("P"));
        database.add(fix("Q"));
        // The folder must exist before a scan, and a scan is what gives the library its folder;
        // until then saves fail.
        fs::create_directories(customFolder());
    }

    fs::path customFolder() const { return root.path() / "CustomDB"; }
    fs::path write(const std::string& name, const std::string& text) const {
        return root.write("CustomDB/" + name, text);
    }
    void scan() { library.loadStoredPlans(customFolder(), context); }

    // The route comes from the route text, and both ends are airports the fake database knows, so
    // the saved header resolves again on reading.
    FlightPlan plan(const std::string& name, const std::string& route) const {
        FlightPlan made = planFrom(route);
        made.org = airport("KAAA", 47.0, 8.0);
        made.dest = airport("KBBB", 51.0, 0.0);
        made.setName(name);
        return made;
    }

    TempFolder root;
    FakeDatabase database;
    FakeFlightPlanContext context;
    std::vector<std::string> lines;
    StoredPlanLibrary library;
};

TEST_F(StoredPlanLibraryTest, SavedFileHoldsTheHeaderAndOnePointPerLeg) {
    // With the CommaLocale in force, the expected text still uses '.' decimal points with six
    // fractional digits.
    const CommaLocale locale;
    scan();
    // "P / Q" saves as three points: the route break is written as a point with an empty ident,
    // type 0 and zero coordinates.
    FlightPlan saved = plan("TEST", "P / Q");
    saved.gspd = 280;
    ASSERT_TRUE(library.savePlanFile(saved));
    EXPECT_EQ(TempFolder::read(customFolder() / "TEST.ri2v.fpl"), "[Origin]\n"
                                                                  "ident=KAAA\n"
                                                                  "type=1\n"
                                                                  "latitude=47.000000\n"
                                                                  "longtitude=8.000000\n"
                                                                  "[Destination]\n"
                                                                  "ident=KBBB\n"
                                                                  "type=1\n"
                                                                  "latitude=51.000000\n"
                                                                  "longtitude=0.000000\n"
                                                                  "[Route]\n"
                                                                  "gspd=280\n"
                                                                  "countOfPoints=3\n"
                                                                  "Wpt.00.ident=P\n"
                                                                  "Wpt.00.type=4\n"
                                                                  "Wpt.00.latitude=0.000000\n"
                                                                  "Wpt.00.longtitude=1.600000\n"
                                                                  "Wpt.01.ident=\n"
                                                                  "Wpt.01.type=0\n"
                                                                  "Wpt.01.latitude=0.000000\n"
                                                                  "Wpt.01.longtitude=0.000000\n"
                                                                  "Wpt.02.ident=Q\n"
                                                                  "Wpt.02.type=4\n"
                                                                  "Wpt.02.latitude=0.000000\n"
                                                                  "Wpt.02.longtitude=1.700000\n");
}

TEST_F(StoredPlanLibraryTest, SavedPlanReadsBackWithItsBreak) {
    scan();
    FlightPlan saved = plan("TEST", "P / Q");
    saved.gspd = 280;
    ASSERT_TRUE(library.savePlanFile(saved));

    // Starting from an unrelated three-point route shows that loading replaces the earlier legs
    // instead of appending to them.
    FlightPlan loaded = planFrom("X Y Z");
    ASSERT_TRUE(library.loadPlanFile(loaded, "TEST", customFolder() / "TEST.ri2v.fpl", context));
    EXPECT_EQ(loaded.name(), "TEST");
    EXPECT_EQ(loaded.org.ident, "KAAA");
    EXPECT_EQ(loaded.dest.ident, "KBBB");
    EXPECT_EQ(loaded.gspd, 280u);
    EXPECT_EQ(routeOf(loaded), "P / Q");
    EXPECT_EQ(loaded.legs[0].wpt.id, fix("P").id) << "the database's record";
    EXPECT_TRUE(loaded.recalculated);
    EXPECT_EQ(database.lastAirports, (std::vector<std::string>{"KBBB", "KAAA"}))
        << "a runway is looked for at the destination, then the origin";
}

// Takes every field of the fix through its Waypoint base, then overrides the kind, airport,
// position, heading and length with runway values.
Runway runwayAt(const char* ident, const char* airport, double latitude, double longitude) {
    Runway runway;
    static_cast<Waypoint&>(runway) = fix(ident);
    runway.kind = WaypointKind::Runway;
    runway.aptIdent = airport;
    runway.latitude = latitude;
    runway.longitude = longitude;
    runway.trueHeading = 92.5f;
    runway.length = 9000;
    return runway;
}

// The saved origin sits at longitude 8.04 while the database threshold is at 8.0. The header list
// shows the database's threshold, but the loaded plan keeps the saved position.
TEST_F(StoredPlanLibraryTest, PlanWithRunwaysAtBothEndsReadsBackTheSame) {
    database.add(runwayAt("RW09", "KAAA", 47.0, 8.0));
    database.add(runwayAt("RW27", "KBBB", 51.0, 0.01));
    scan();
    FlightPlan saved = plan("RWYS", "P Q");
    saved.org = runwayAt("RW09", "KAAA", 47.0, 8.04);
    saved.dest = runwayAt("RW27", "KBBB", 51.0, 0.01);
    ASSERT_TRUE(library.savePlanFile(saved));
    // The plan read back has its runways whole: the takeoff position update and the go-around
    // take their positions from them.
    scan();
    // `at` throws if the scan did not list RWYS.
    const FlightPlan header = library.plans().at("RWYS");
    for (const Runway& runway : {header.orgRwy, header.destRwy}) {
        EXPECT_EQ(runway.kind, WaypointKind::Runway);
        EXPECT_EQ(runway.length, 9000);
        EXPECT_EQ(runway.trueHeading, 92.5f);
    }
    EXPECT_EQ(header.orgRwy.ident, "RW09");
    EXPECT_EQ(header.orgRwy.latitude, 47.0) << "the threshold";
    EXPECT_EQ(header.orgRwy.longitude, 8.0);
    EXPECT_EQ(header.destRwy.ident, "RW27");

    // A third scan stands in for a restart: the entry must come from the file on disk alone.
    scan();
    EXPECT_TRUE(library.contains("RWYS")) << "kept on the list after a restart";
    FlightPlan loaded;
    ASSERT_TRUE(library.loadPlanFile(loaded, "RWYS", customFolder() / "RWYS.ri2v.fpl", context));
    EXPECT_EQ(routeOf(loaded), "P Q");
    for (const auto& [read, written] :
         {std::pair{loaded.org, saved.org}, {loaded.dest, saved.dest}}) {
        EXPECT_EQ(read.kind, WaypointKind::Runway) << written.ident;
        EXPECT_EQ(read.ident, written.ident);
        EXPECT_EQ(read.aptIdent, written.aptIdent);
        EXPECT_EQ(read.latitude, written.latitude) << written.ident;
        EXPECT_EQ(read.longitude, written.longitude) << written.ident;
    }
}

// Each row is a damaged or implausible origin position: NaN, infinity, out-of-range or wrapped
// longitudes, another airport's position, and a latitude 0.2 degrees off. Every one loads with the
// database threshold, and a file with no Route section still loads.
TEST_F(StoredPlanLibraryTest, AnOriginRunwayPositionFarFromTheRunwayIsTheDatabases) {
    database.add(runwayAt("RW09", "KAAA", 47.0, 8.0));
    const struct {
        const char* latitude;
        const char* longitude;
    } damaged[] = {{"nan", "8.0"},    {"47.0", "inf"},   {"47.0", "8065.0"},
                   {"47.0", "368.0"}, {"40.0", "-70.0"}, {"47.2", "8.0"}};
    for (const auto& [latitude, longitude] : damaged) {
        write("RWY.ri2v.fpl", std::string("[Origin]\nident=RW09\ntype=6\nlatitude=") + latitude +
                                  "\nlongtitude=" + longitude +
                                  "\n[Destination]\nident=KBBB\ntype=1\n");
        FlightPlan loaded;
        ASSERT_TRUE(library.loadPlanFile(loaded, "RWY", customFolder() / "RWY.ri2v.fpl", context));
        EXPECT_EQ(loaded.org.latitude, 47.0) << latitude << " " << longitude;
        EXPECT_EQ(loaded.org.longitude, 8.0) << latitude << " " << longitude;
    }
}

// Neither *INT01 nor (VECTORS) can be found again by the database. Together with the existing
// break they collapse into a single break, and each of them is named in the log.
TEST_F(StoredPlanLibraryTest, PointsTheDatabaseCannotGiveBackAreSavedAsBreaksAndNamed) {
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("VECT", "P *INT01 / (VECTORS) Q")));

    FlightPlan loaded;
    ASSERT_TRUE(library.loadPlanFile(loaded, "VECT", customFolder() / "VECT.ri2v.fpl", context));
    EXPECT_EQ(routeOf(loaded), "P / Q") << "one break where the route cannot be kept";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Stored flight plan point kept as a route break: *INT01",
                         "Stored flight plan point kept as a route break: (VECTORS)"}));
}

// The header resolves, but one unknown route point fails the whole load and leaves the plan with
// no legs and no ends.
TEST_F(StoredPlanLibraryTest, PointThatCannotBeFoundLeavesAnEmptyPlan) {
    write("LOST.ri2v.fpl", headerFile("KAAA", "KBBB") +
                               "[Route]\ncountOfPoints=2\nWpt.00.ident=P\nWpt.00.type=4\n"
                               "Wpt.01.ident=NOWHERE\nWpt.01.type=4\n");
    FlightPlan loaded;
    EXPECT_FALSE(library.loadPlanFile(loaded, "LOST", customFolder() / "LOST.ri2v.fpl", context));
    EXPECT_EQ(loaded.legCount(), 0u);
    EXPECT_FALSE(loaded.hasOriginAndDestination());
}

// A plan read a slice of points at a time, as the frames read a long one, is the plan read at
// once, however small the slices; the read says how far it has come after each.
TEST_F(StoredPlanLibraryTest, APlanReadASliceAtATimeIsThePlanReadAtOnce) {
    scan();
    FlightPlan saved = plan("SLICED", "P Q / P Q P Q");
    saved.gspd = 280;
    ASSERT_TRUE(library.savePlanFile(saved));
    const fs::path file = customFolder() / "SLICED.ri2v.fpl";
    FlightPlan atOnce;
    ASSERT_TRUE(library.loadPlanFile(atOnce, "SLICED", file, context));
    // Trace for slice 3: the calls read 3, then 6, then 7 points and each returns Reading, and a
    // fourth call lays the plan out and returns Read. Slice 1 gives seven Reading calls. Slice 7
    // or larger reads everything and lays it out in one call.
    ASSERT_EQ(atOnce.legCount(), 7u);
    // The points a frame reads, and the frames that leave the read going on: a plan longer than
    // a slice is laid out in a frame of its own.
    const struct {
        std::size_t slice;
        std::size_t framesReading;
    } cases[] = {{1, 7}, {3, 3}, {6, 2}, {7, 0}, {50, 0}};
    for (const auto& [slice, framesReading] : cases) {
        SCOPED_TRACE(slice);
        // Every case starts a new read of the same file, which is possible because taking the plan
        // returns the state to None.
        ASSERT_TRUE(library.startPlanRead(kSelect, "SLICED", file, context));
        EXPECT_EQ(library.planReadName(kSelect), "SLICED");
        EXPECT_EQ(library.planReadTotal(kSelect), 7u);
        std::vector<std::size_t> progress;
        while (library.continuePlanRead(kSelect, slice, context) ==
               StoredPlanLibrary::ReadState::Reading) {
            progress.push_back(library.planReadPoints(kSelect));
        }
        EXPECT_EQ(progress.size(), framesReading);
        // The count of points read never goes backwards from one frame to the next.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        ASSERT_EQ(library.planReadState(kSelect), StoredPlanLibrary::ReadState::Read);
        const FlightPlan read = library.takeReadPlan(kSelect);
        EXPECT_EQ(library.planReadState(kSelect), StoredPlanLibrary::ReadState::None);
        EXPECT_EQ(read.name(), atOnce.name());
        EXPECT_EQ(read.org.ident, atOnce.org.ident);
        EXPECT_EQ(read.dest.ident, atOnce.dest.ident);
        EXPECT_EQ(read.gspd, atOnce.gspd);
        EXPECT_EQ(routeOf(read), routeOf(atOnce));
        EXPECT_TRUE(read.recalculated);
        EXPECT_DOUBLE_EQ(read.totalDistance, atOnce.totalDistance);
    }
}

// A point that cannot be found again fails the read when its slice comes, leaving no plan; a
// file that cannot be read starts nothing, and a new read drops the one under way.
TEST_F(StoredPlanLibraryTest, ASlicedReadFailsAtItsLostPointAndANewReadReplacesIt) {
    std::string route = "[Route]\ncountOfPoints=6\n";
    for (int i = 0; i < 6; ++i) {
        const char* ident = i == 4 ? "NOWHERE" : "P";
        route += "Wpt.0" + std::to_string(i) + ".ident=" + ident + "\nWpt.0" + std::to_string(i) +
                 ".type=4\n";
    }
    write("LOST.ri2v.fpl", headerFile("KAAA", "KBBB") + route);
    // BAD repeats the route behind a destination the database cannot find, so its read fails at
    // the header.
    write("BAD.ri2v.fpl", headerFile("KAAA", "NOWHERE") + route);
    for (const auto purpose : {kSelect, kSplice}) {
        SCOPED_TRACE(static_cast<int>(purpose));
        ASSERT_TRUE(
            library.startPlanRead(purpose, "LOST", customFolder() / "LOST.ri2v.fpl", context));
        EXPECT_EQ(library.continuePlanRead(purpose, 2, context),
                  StoredPlanLibrary::ReadState::Reading);
        EXPECT_EQ(library.continuePlanRead(purpose, 2, context),
                  StoredPlanLibrary::ReadState::Reading);
        EXPECT_EQ(library.continuePlanRead(purpose, 2, context),
                  StoredPlanLibrary::ReadState::Failed);
        // After a failure, taking the plan gives an empty one.
        EXPECT_EQ(library.takeReadPlan(purpose).legCount(), 0u);

        // A read whose header fails never starts, and the state drops to None.
        EXPECT_FALSE(
            library.startPlanRead(purpose, "BAD", customFolder() / "BAD.ri2v.fpl", context));
        EXPECT_EQ(library.planReadState(purpose), StoredPlanLibrary::ReadState::None);
    }

    // A read left half done is replaced by starting another; the two-point TEST route fits one
    // slice of 2 and returns Read at once.
    ASSERT_TRUE(library.startPlanRead(kSelect, "LOST", customFolder() / "LOST.ri2v.fpl", context));
    library.continuePlanRead(kSelect, 2, context);
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("TEST", "Q P")));
    ASSERT_TRUE(library.startPlanRead(kSelect, "TEST", customFolder() / "TEST.ri2v.fpl", context));
    EXPECT_EQ(library.continuePlanRead(kSelect, 2, context), StoredPlanLibrary::ReadState::Read);
    EXPECT_EQ(routeOf(library.takeReadPlan(kSelect)), "Q P");
}

// A plan read to be selected and a route read to be spliced in go on side by side, each to its
// own plan: starting or dropping one leaves the other where it was.
TEST_F(StoredPlanLibraryTest, AReadToSelectAndOneToSpliceGoOnSideBySide) {
    // FIRST has four points, so one slice of 2 leaves its read under way while SECOND, with two
    // points, completes in a single call.
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("FIRST", "P Q P Q")));
    ASSERT_TRUE(library.savePlanFile(plan("SECOND", "Q P")));
    ASSERT_TRUE(
        library.startPlanRead(kSelect, "FIRST", customFolder() / "FIRST.ri2v.fpl", context));
    EXPECT_EQ(library.continuePlanRead(kSelect, 2, context), StoredPlanLibrary::ReadState::Reading);
    ASSERT_TRUE(
        library.startPlanRead(kSplice, "SECOND", customFolder() / "SECOND.ri2v.fpl", context));
    EXPECT_EQ(library.planReadPoints(kSelect), 2u) << "the select read goes on";
    EXPECT_EQ(library.planReadName(kSplice), "SECOND");
    EXPECT_EQ(library.continuePlanRead(kSplice, 2, context), StoredPlanLibrary::ReadState::Read);
    EXPECT_EQ(routeOf(library.takeReadPlan(kSplice)), "Q P");
    EXPECT_EQ(library.planReadState(kSelect), StoredPlanLibrary::ReadState::Reading);
    ASSERT_TRUE(
        library.startPlanRead(kSplice, "SECOND", customFolder() / "SECOND.ri2v.fpl", context));
    // Abandoning the splice read leaves the select read's progress untouched.
    library.abandonPlanRead(kSplice);
    EXPECT_EQ(library.planReadState(kSplice), StoredPlanLibrary::ReadState::None);
    // The empty loop body just drives the select read until it stops reading.
    while (library.continuePlanRead(kSelect, 2, context) == StoredPlanLibrary::ReadState::Reading) {
    }
    EXPECT_EQ(routeOf(library.takeReadPlan(kSelect)), "P Q P Q");
}

// A line break inside an ident is nothing a save writes, and a plan holding one could never be
// saved again: the plan is refused even where the database would find the point.
TEST_F(StoredPlanLibraryTest, AnIdentWithALineBreakIsADamagedPoint) {
    database.add(airport("KB\rBB", 51.0, 0.0));
    database.add(fix("P\rQ"));
    const std::string route = "[Route]\ncountOfPoints=1\nWpt.00.ident=";
    for (const std::string& text : {headerFile("KB\rBB", "KBBB") + route + "P\nWpt.00.type=4\n",
                                    headerFile("KAAA", "KB\rBB") + route + "P\nWpt.00.type=4\n",
                                    headerFile("KAAA", "KBBB") + route + "P\rQ\nWpt.00.type=4\n"}) {
        write("CR.ri2v.fpl", text);
        FlightPlan loaded;
        EXPECT_FALSE(library.loadPlanFile(loaded, "CR", customFolder() / "CR.ri2v.fpl", context))
            << text;
        EXPECT_EQ(loaded.legCount(), 0u);
    }
}

// Only one point is written under an enormous count, so the read fails and leaves no legs.
TEST_F(StoredPlanLibraryTest, CountBeyondTheWrittenPointsFailsTheRead) {
    write("LONG.ri2v.fpl",
          headerFile("KAAA", "KBBB") +
              "[Route]\ncountOfPoints=2000000000\nWpt.00.ident=P\nWpt.00.type=4\n");
    FlightPlan loaded;
    EXPECT_FALSE(library.loadPlanFile(loaded, "LONG", customFolder() / "LONG.ri2v.fpl", context));
    EXPECT_EQ(loaded.legCount(), 0u);
}

// The most route points a plan file holds are saved and read back whole; one more is neither
// written nor read, and the log says why.
TEST_F(StoredPlanLibraryTest, TheLongestPlanReadsBackWholeAndOneMorePointIsRefused) {
    scan();
    for (const std::size_t points :
         {StoredPlanLibrary::kMaxPoints, StoredPlanLibrary::kMaxPoints + 1}) {
        SCOPED_TRACE(points);
        FlightPlan saved = plan("LONG", "");
        for (std::size_t i = 0; i < points; ++i) {
            FlightPlanLeg leg;
            leg.wpt = fix(i % 2 == 0 ? "P" : "Q");
            saved.legs.push_back(leg);
        }
        const bool withinTheLimit = points <= StoredPlanLibrary::kMaxPoints;
        EXPECT_EQ(library.savePlanFile(saved), withinTheLimit);
        FlightPlan loaded;
        ASSERT_TRUE(
            library.loadPlanFile(loaded, "LONG", customFolder() / "LONG.ri2v.fpl", context));
        EXPECT_EQ(loaded.legCount(), StoredPlanLibrary::kMaxPoints) << "the file saved last";
        // The legs alternate P and Q starting with P, so a Q at the end shows that the last point
        // survived.
        EXPECT_EQ(loaded.legs.back().wpt.ident, "Q");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Stored flight plan not saved: LONG.ri2v.fpl has 10001 route points"}));

    // A count one over the limit is refused from the header alone, before any point is looked for.
    write("MORE.ri2v.fpl", headerFile("KAAA", "KBBB") + "[Route]\ncountOfPoints=10001\n");
    FlightPlan loaded;
    EXPECT_FALSE(library.loadPlanFile(loaded, "MORE", customFolder() / "MORE.ri2v.fpl", context));
    EXPECT_EQ(lines.back(), "Stored flight plan refused: MORE claims 10001 route points");
}

// A missing, zero, negative or non-numeric ground speed all read as 300; countOfPoints=0 gives an
// empty route.
TEST_F(StoredPlanLibraryTest, MissingOrBadGroundSpeedReadsAs300) {
    for (const char* speed : {"", "gspd=0\n", "gspd=-40\n", "gspd=fast\n"}) {
        write("SPD.ri2v.fpl",
              headerFile("KAAA", "KBBB") + "[Route]\n" + speed + "countOfPoints=0\n");
        FlightPlan loaded;
        ASSERT_TRUE(library.loadPlanFile(loaded, "SPD", customFolder() / "SPD.ri2v.fpl", context));
        EXPECT_EQ(loaded.gspd, 300u) << speed;
    }
}

// KXXX is unknown, so the read fails, but the origin read before it stays set.
TEST_F(StoredPlanLibraryTest, HeaderNeedsBothEnds) {
    write("HALF.ri2v.fpl", headerFile("KAAA", "KXXX"));
    FlightPlan loaded;
    EXPECT_FALSE(
        library.readPlanFileHeader(loaded, "HALF", customFolder() / "HALF.ri2v.fpl", context));
    EXPECT_EQ(loaded.org.ident, "KAAA") << "the origin stays set";
    EXPECT_EQ(loaded.dest.kind, WaypointKind::Plain);
    // Reading a file that does not exist into the same plan resets its origin as well.
    EXPECT_FALSE(
        library.readPlanFileHeader(loaded, "NONE", customFolder() / "NONE.ri2v.fpl", context));
    EXPECT_EQ(loaded.org.kind, WaypointKind::Plain);
}

// The files test each scan rule: names are upper-cased and cut at the first dot, and headers
// without a Route section are still listed. Names of ten characters are kept and eleven are
// skipped, as are unresolvable headers and empty files. The extension is matched in any case,
// while other extensions are ignored without a log line. GONE is saved before any scan, so it is
// refused and never written.
TEST_F(StoredPlanLibraryTest, FolderScanKeysPlansByUpperCasedNameAndSkipsBadFiles) {
    write("kjfk-egll.ri2v.fpl", headerFile("KAAA", "KBBB") + "[Route]\ncountOfPoints=0\n");
    write("TWO.DOTS.ri2v.fpl", headerFile("KBBB", "KCCC"));
    write("ABCDEFGHIJ.ri2v.fpl", headerFile("KAAA", "KCCC"));
    write("ABCDEFGHIJK.ri2v.fpl", headerFile("KAAA", "KCCC"));
    write("BAD.ri2v.fpl", headerFile("KXXX", "KBBB"));
    write("EMPTY.RI2V.FPL", "");
    write("OTHER.ri2v.wpt", headerFile("KAAA", "KBBB"));
    library.savePlanFile(plan("GONE", "P"));
    scan();

    EXPECT_EQ(namesOf(library), (std::vector<std::string>{"ABCDEFGHIJ", "KJFK-EGLL", "TWO"}));
    EXPECT_EQ(library.plans().at("TWO").dest.ident, "KCCC");
    EXPECT_EQ(library.plans().at("TWO").name(), "TWO");
    EXPECT_EQ(lines, (std::vector<std::string>{"Stored flight plan skipped: ABCDEFGHIJK.ri2v.fpl",
                                               "Stored flight plan skipped: BAD.ri2v.fpl",
                                               "Stored flight plan skipped: EMPTY.RI2V.FPL"}));
    // Counts the seven files written above; GONE added none.
    EXPECT_EQ(filesIn(customFolder()).size(), 7u) << "skipped files stay on disk";
}

// After a save, the list holds the whole plan until the next scan replaces it with the header
// alone; indexes follow the list order, and one past the end returns false.
TEST_F(StoredPlanLibraryTest, SavingKeepsTheWholePlanUntilTheNextScan) {
    write("KEPT.ri2v.fpl", headerFile("KAAA", "KBBB") + "[Route]\ncountOfPoints=0\n");
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("NEW", "P Q")));
    FlightPlan shown;
    ASSERT_TRUE(library.storedPlanAt(1, shown));
    EXPECT_EQ(shown.name(), "NEW");
    EXPECT_EQ(shown.legCount(), 2u);
    ASSERT_TRUE(library.storedPlanAt(0, shown));
    EXPECT_EQ(shown.name(), "KEPT");
    EXPECT_FALSE(library.storedPlanAt(2, shown));

    scan();
    ASSERT_TRUE(library.storedPlanAt(1, shown));
    EXPECT_EQ(shown.name(), "NEW");
    EXPECT_EQ(shown.legCount(), 0u) << "a scan keeps the headers only";
}

// The refused names are: empty, containing a path separator or dot, a wildcard, more than ten
// characters, and containing a tab. None of them leaves a file anywhere under the root.
TEST_F(StoredPlanLibraryTest, NamesThatCannotNameAPlanFileAreRefused) {
    scan();
    for (const char* name : {"", "../ESCAPE", "A/B", "A\\B", "A.B", "*", "ELEVENCHARS", "TAB\t"}) {
        EXPECT_FALSE(library.savePlanFile(plan(name, "P"))) << name;
        EXPECT_FALSE(library.fileFor(name).has_value()) << name;
    }
    EXPECT_TRUE(library.plans().empty());
    EXPECT_TRUE(filesIn(customFolder()).empty());
    EXPECT_TRUE(filesIn(root.path()) == std::vector<std::string>{"CustomDB"});
}

TEST_F(StoredPlanLibraryTest, NothingIsSavedBeforeTheFolderIsKnown) {
    EXPECT_FALSE(library.savePlanFile(plan("TEST", "P")));
    EXPECT_TRUE(library.plans().empty());
}

// The existing lower-case file is replaced by the upper-case one, and fileFor maps any case of the
// name to that file.
TEST_F(StoredPlanLibraryTest, SavingReplacesTheFileWhateverTheCaseOfItsName) {
    write("test.ri2v.fpl", headerFile("KBBB", "KCCC"));
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("TEST", "P")));
    EXPECT_EQ(filesIn(customFolder()), std::vector<std::string>{"TEST.ri2v.fpl"});
    EXPECT_EQ(namesOf(library), std::vector<std::string>{"TEST"});
    EXPECT_EQ(library.fileFor("test"), customFolder() / "TEST.ri2v.fpl");
}

TEST_F(StoredPlanLibraryTest, AFullDiskKeepsTheOldPlanAndSaysSo) {
    scan();
    ASSERT_TRUE(library.savePlanFile(plan("KEPT", "P")));
    const std::string before = TempFolder::read(customFolder() / "KEPT.ri2v.fpl");
    {
        // While this limit is in scope, writing the larger plan fails; afterwards the old file is
        // unchanged, no other file is left in the folder, and the log names the file.
        const test::FileSizeLimit diskFull(20);
        EXPECT_FALSE(library.savePlanFile(plan("KEPT", "P / Q")));
    }
    EXPECT_EQ(TempFolder::read(customFolder() / "KEPT.ri2v.fpl"), before);
    EXPECT_EQ(filesIn(customFolder()), std::vector<std::string>{"KEPT.ri2v.fpl"});
    EXPECT_EQ(lines.back(), "Stored flight plan not saved: KEPT.ri2v.fpl");
}

// refreshEntry rereads one file's header, drops the entry and logs a skip when the file is gone,
// and adds nothing for a name that was never listed.
TEST_F(StoredPlanLibraryTest, RefreshReadsTheHeaderAgainOrDropsAGoneFile) {
    write("ONE.ri2v.fpl", headerFile("KAAA", "KBBB"));
    write("TWO.ri2v.fpl", headerFile("KAAA", "KBBB"));
    scan();
    write("ONE.ri2v.fpl", headerFile("KAAA", "KCCC"));
    library.refreshEntry("ONE", context);
    EXPECT_EQ(library.plans().at("ONE").dest.ident, "KCCC");

    fs::remove(customFolder() / "TWO.ri2v.fpl");
    library.refreshEntry("TWO", context);
    EXPECT_EQ(namesOf(library), std::vector<std::string>{"ONE"});
    EXPECT_EQ(lines.back(), "Stored flight plan skipped: TWO.ri2v.fpl");

    library.refreshEntry("THREE", context);
    EXPECT_EQ(namesOf(library), std::vector<std::string>{"ONE"}) << "no entry is made";
}

// Even an empty list counts as one page; four plans fit on it, and a fifth starts a second page.
TEST_F(StoredPlanLibraryTest, ListHasFourPlansToAPage) {
    scan();
    EXPECT_EQ(library.pageCount(), 1u);
    for (const char* name : {"A", "B", "C", "D"}) {
        ASSERT_TRUE(library.savePlanFile(plan(name, "P")));
    }
    EXPECT_EQ(library.pageCount(), 1u);
    ASSERT_TRUE(library.savePlanFile(plan("E", "P")));
    EXPECT_EQ(library.pageCount(), 2u);
}

} // namespace
} // namespace tavi::test

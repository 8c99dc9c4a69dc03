// A stored flight plan of up to the most points a plan file holds, read, saved and activated as
// the FLIGHT PLAN LIST and the stored-plan page do: the time of each and the memory it takes at its
// peak, counted on the heap (every operator new of the process) and as the process's resident peak;
// and the read as the frames make it, a slice of points each.
#include "core/Aircraft.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/profile/Profile.h"
#include "support/ModuleHarness.h"
#include "support/NavFixtureFiles.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <numbers>
#include <random>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    const std::size_t now = heapInUse += malloc_usable_size(block);
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void released(void* block) noexcept {
    if (block) {
        heapInUse -= malloc_usable_size(block);
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* block) noexcept {
    released(block);
}
void operator delete[](void* block) noexcept {
    released(block);
}
void operator delete(void* block, std::size_t) noexcept {
    released(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    released(block);
}

namespace {

constexpr char kPlanName[] = "ZZAA-ZZAD";

double residentPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Where the plan's route points lie.
enum class Spread : int64_t {
    // The test region's fixes, within a degree of each other.
    Region = 0,
    // Pilot waypoints drawn over the whole earth: legs of thousands of miles.
    Earth = 1,
    // Pilot waypoints in pairs nearly opposite each other: every other leg close to half the
    // earth round, the longest a plan can hold.
    Antipodes = 2,
};

// A prime, so that a long route meets each pair of points rarely.
constexpr std::size_t kEarthPoints = 97;

// Pilot waypoints in memory, spread as asked, in the order the route takes them.
std::vector<tavi::Waypoint> pointsOverTheEarth(tavi::Fms& fms, Spread spread) {
    std::mt19937 draw(20261212);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<tavi::Waypoint> points;
    for (std::size_t i = 0; i < kEarthPoints; ++i) {
        tavi::PilotPoint point;
        point.ident = "E" + std::to_string(i);
        point.ppType = tavi::PilotPointType::LatLon;
        // Uniform over the sphere's area.
        point.latitude = std::asin(unit(draw)) * 180.0 / std::numbers::pi;
        point.longitude = 180.0 * unit(draw);
        if (spread == Spread::Antipodes && i % 2 == 1) {
            const tavi::Waypoint& before = points.back();
            point.latitude = -before.latitude + 0.5 * unit(draw);
            point.longitude = before.longitude + (before.longitude > 0.0 ? -179.5 : 179.5);
        }
        fms.pilotPoints().restore(point);
        points.push_back(point);
    }
    return points;
}

// The test region's fixes in turn, each leg a different fix from the one before.
std::vector<tavi::Waypoint> regionFixes(tavi::Fms& fms) {
    std::vector<tavi::Waypoint> found;
    std::vector<tavi::Waypoint> fixes;
    for (const char* ident : {"P", "Q", "R", "S", "T"}) {
        found.clear();
        fms.navDatabase().searchWpts(ident, found);
        fixes.push_back(found.front());
    }
    for (const char* ident : {"VTX", "NA1"}) {
        found.clear();
        fms.navDatabase().searchVors(ident, found);
        fixes.push_back(found.front());
    }
    found.clear();
    fms.navDatabase().searchNdbs("AB", found);
    fixes.push_back(found.front());
    found.clear();
    fms.navDatabase().searchAirports("ZZAB", found);
    fixes.push_back(found.front());
    std::vector<tavi::Runway> runways;
    fms.navDatabase().getAirportRunways("ZZAA", runways);
    fixes.push_back(runways.front());
    return fixes;
}

void buildLongPlan(tavi::Fms& fms, tavi::FlightPlan& plan, std::size_t points, Spread spread) {
    const tavi::FlightPlanContext& context = fms.planContext();
    plan.clear(context);
    plan.setName(kPlanName);
    std::vector<tavi::Waypoint> found;
    fms.navDatabase().searchAirports("ZZAA", found);
    plan.setOrigin(found.front(), context);
    found.clear();
    fms.navDatabase().searchAirports("ZZAD", found);
    plan.setDestination(found.front(), context);
    const std::vector<tavi::Waypoint> fixes =
        spread == Spread::Region ? regionFixes(fms) : pointsOverTheEarth(fms, spread);
    for (std::size_t i = 0; i < points; ++i) {
        tavi::FlightPlanLeg leg;
        leg.wpt = fixes[i % fixes.size()];
        plan.legs.push_back(leg);
    }
}

// The module with its navigation database and a plan of that many points saved in its custom
// folder.
class LongStoredPlan {
public:
    LongStoredPlan(std::size_t points, Spread spread) {
        tavi::test::writeRegionDatabase(module.folder.path());
        std::filesystem::create_directories(module.folder.path() / "Orvane" / "CustomDB");
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        module.simulator.step();
        buildLongPlan(fms(), plan, points, spread);
        library().savePlanFile(plan);
        file = *library().fileFor(kPlanName);
    }
    // The points and the spread of the benchmark's arguments.
    explicit LongStoredPlan(const benchmark::State& state)
        : LongStoredPlan(static_cast<std::size_t>(state.range(0)),
                         static_cast<Spread>(state.range(1))) {}
    ~LongStoredPlan() { tavi::resetGlobalFlightPlans(); }

    tavi::Fms& fms() { return *module.aircraft().fms(); }
    tavi::StoredPlanLibrary& library() { return fms().storedPlans(); }
    bool read() { return library().loadPlanFile(plan, kPlanName, file, fms().planContext()); }
    bool save() { return library().savePlanFile(plan); }
    // The plan read, selected on the FLIGHT PLAN LIST.
    void select() { tavi::selectedStoredPlan = plan; }
    // The selected plan made the active plan and laid out again, as ACTIVATE in the air does.
    bool activate() {
        tavi::activeFlightPlan = std::move(tavi::selectedStoredPlan);
        tavi::selectedStoredPlan.clear(fms().planContext());
        tavi::activeFlightPlan.recalculate(fms().planContext());
        return tavi::activeFlightPlan.legCount() == plan.legCount();
    }
    // The next slice of the activated plan's far legs laid out, as each frame does; true once the
    // plan is laid out whole.
    bool layOutSlice() {
        tavi::activeFlightPlan.continueLayout(fms().planContext());
        return tavi::activeFlightPlan.laidOutWhole();
    }
    std::size_t points() const { return plan.legCount(); }
    // The active plan ZZAA-ZZAD over P and Q, nothing being read.
    void planOverPandQ() {
        const tavi::FlightPlanContext& context = fms().planContext();
        fms().abandonStoredPlanReads();
        tavi::FlightPlan& active = tavi::activeFlightPlan;
        active.clear(context);
        active.setOrigin(plan.org, context);
        active.setDestination(plan.dest, context);
        for (const char* ident : {"P", "Q"}) {
            std::vector<tavi::Waypoint> found;
            fms().navDatabase().searchWpts(ident, found);
            active.insertWaypoint(found.front(), active.legCount(), false, context);
        }
    }
    // The plan's name typed before Q on ACTIVE FLT PLAN.
    void typeRouteName() { fms().storedRouteSplice().start(tavi::activeFlightPlan, 1, kPlanName); }
    // The plan read whole and its route spliced in before Q at once.
    void spliceWholeRoute() {
        tavi::FlightPlan route;
        library().loadPlanFile(route, kPlanName, file, fms().planContext());
        std::vector<tavi::Waypoint> fixes;
        for (const tavi::FlightPlanLeg& leg : route.legs) {
            fixes.push_back(leg.wpt);
        }
        tavi::activeFlightPlan.insertWaypoints(1, kPlanName, fixes, fms().planContext());
    }

private:
    tavi::test::ModuleHarness module;
    tavi::FlightPlan plan;
    std::filesystem::path file;
};

template <class Operation>
double millisecondsOf(Operation operation) {
    const auto start = std::chrono::steady_clock::now();
    operation();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Each iteration's heap peak above what was in use when it started, the largest of them. What
// an iteration starts from is set before it, outside its time and its heap.
template <class Operation, class Setting = void (*)()>
void measure(
    benchmark::State& state, LongStoredPlan& stored, Operation operation, Setting setting = [] {}) {
    bool complete = true;
    std::size_t largestGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setting();
        state.ResumeTiming();
        const std::size_t before = heapInUse.load();
        heapPeak = before;
        complete = operation() && complete;
        largestGrowth = std::max(largestGrowth, heapPeak.load() - before);
    }
    const double points = static_cast<double>(std::max<std::size_t>(stored.points(), 1));
    state.counters["points"] = static_cast<double>(stored.points());
    state.counters["complete"] = complete ? 1.0 : 0.0;
    state.counters["heapPeakMB"] = static_cast<double>(largestGrowth) / 1048576.0;
    state.counters["heapBytesPerPoint"] = static_cast<double>(largestGrowth) / points;
    state.counters["residentPeakMB"] = residentPeakMegabytes();
}

// A short plan and one of the most points a plan file holds, each read or saved twice, with its
// points in the test region, over the earth and at antipodes.
void shortAndLongestPlans(benchmark::internal::Benchmark* plans) {
    plans->ArgNames({"points", "spread"})
        ->ArgsProduct({{500, tavi::StoredPlanLibrary::kMaxPoints},
                       {static_cast<int64_t>(Spread::Region), static_cast<int64_t>(Spread::Earth),
                        static_cast<int64_t>(Spread::Antipodes)}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

void readStoredPlan(benchmark::State& state) {
    LongStoredPlan stored(state);
    measure(state, stored, [&] { return stored.read(); });
}
BENCHMARK(readStoredPlan)->Apply(shortAndLongestPlans);

void saveStoredPlan(benchmark::State& state) {
    LongStoredPlan stored(state);
    stored.read();
    measure(state, stored, [&] { return stored.save(); });
}
BENCHMARK(saveStoredPlan)->Apply(shortAndLongestPlans);

void activateStoredPlan(benchmark::State& state) {
    LongStoredPlan stored(state);
    stored.read();
    measure(
        state, stored, [&] { return stored.activate(); }, [&] { stored.select(); });
}
BENCHMARK(activateStoredPlan)->Apply(shortAndLongestPlans);

// The far legs of the activated plan laid out a slice a frame until it is whole: the frames it
// takes and the longest of them.
void layOutFarLegs(benchmark::State& state) {
    LongStoredPlan stored(state);
    stored.read();
    std::size_t slices = 0;
    double longestSliceMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        stored.select();
        stored.activate();
        state.ResumeTiming();
        slices = 0;
        bool whole = tavi::activeFlightPlan.laidOutWhole();
        while (!whole) {
            const auto start = std::chrono::steady_clock::now();
            whole = stored.layOutSlice();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            longestSliceMs = std::max(longestSliceMs, took.count());
            ++slices;
        }
    }
    state.counters["slices"] = static_cast<double>(slices);
    state.counters["longestSliceMs"] = longestSliceMs;
}
BENCHMARK(layOutFarLegs)->Apply(shortAndLongestPlans);

// The plan read as SHOW FPL reads it: the file and the first slice of route points in the key's
// frame, the next slice in each frame after, until the plan is the selected stored plan. The
// frames it takes, the key's frame and the longest after it.
void readStoredPlanFrameByFrame(benchmark::State& state) {
    LongStoredPlan stored(state);
    const std::filesystem::path file = *stored.library().fileFor(kPlanName);
    std::size_t frames = 0;
    double keyFrameMs = 0.0;
    double longestLaterFrameMs = 0.0;
    bool complete = true;
    using ReadState = tavi::StoredPlanLibrary::ReadState;
    for (auto _ : state) {
        ReadState reached = ReadState::None;
        keyFrameMs = millisecondsOf([&] {
            stored.library().startPlanRead(tavi::StoredPlanLibrary::ReadPurpose::Select, kPlanName,
                                           file, stored.fms().planContext());
            reached = stored.fms().continueStoredPlanRead();
        });
        frames = 1;
        while (reached == ReadState::Reading) {
            longestLaterFrameMs =
                std::max(longestLaterFrameMs,
                         millisecondsOf([&] { reached = stored.fms().continueStoredPlanRead(); }));
            ++frames;
        }
        complete = complete && reached == ReadState::Read &&
                   tavi::selectedStoredPlan.legCount() == stored.points();
    }
    state.counters["complete"] = complete ? 1.0 : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["keyFrameMs"] = keyFrameMs;
    state.counters["longestLaterFrameMs"] = longestLaterFrameMs;
}
BENCHMARK(readStoredPlanFrameByFrame)->Apply(shortAndLongestPlans);

// The plan's name typed on a leg line of the active plan ZZAA-ZZAD over P and Q, before Q: the
// key's frame, the frames after it until the route is in, and the longest of them. atOnce: the
// whole plan read and spliced in the key's frame, as the entry did before its read went by slices.
void spliceStoredRoute(benchmark::State& state) {
    LongStoredPlan stored(state);
    const bool atOnce = state.range(2) != 0;
    std::size_t frames = 0;
    double keyFrameMs = 0.0;
    double longestLaterFrameMs = 0.0;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        stored.planOverPandQ();
        state.ResumeTiming();
        keyFrameMs = millisecondsOf([&] {
            if (atOnce) {
                stored.spliceWholeRoute();
            } else {
                stored.typeRouteName();
            }
        });
        frames = 1;
        while (stored.fms().storedRouteSplice().pointIn(tavi::activeFlightPlan)) {
            longestLaterFrameMs =
                std::max(longestLaterFrameMs,
                         millisecondsOf([&] { stored.fms().storedRouteSplice().proceed(); }));
            ++frames;
        }
        complete = complete && tavi::activeFlightPlan.legCount() > stored.points();
    }
    state.counters["complete"] = complete ? 1.0 : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["keyFrameMs"] = keyFrameMs;
    state.counters["longestLaterFrameMs"] = longestLaterFrameMs;
}
BENCHMARK(spliceStoredRoute)
    ->ArgNames({"points", "spread", "atOnce"})
    ->ArgsProduct({{500, tavi::StoredPlanLibrary::kMaxPoints},
                   {static_cast<int64_t>(Spread::Region), static_cast<int64_t>(Spread::Earth)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The frame's check, before PERFORMANCE INIT, whether the speed flown calls for the active plan to
// be laid out again, on the activated plan laid out whole and flown at the speed it was laid out
// for: the check finds nothing to do.
void checkFlownSpeeds(benchmark::State& state) {
    LongStoredPlan stored(state);
    stored.read();
    stored.select();
    stored.activate();
    while (!stored.layOutSlice()) {
    }
    bool laidOutAgain = false;
    for (auto _ : state) {
        laidOutAgain =
            tavi::activeFlightPlan.followFlownSpeedsByFrame(stored.fms().planContext()) ||
            laidOutAgain;
    }
    state.counters["laidOutAgain"] = laidOutAgain ? 1.0 : 0.0;
    state.counters["points"] = static_cast<double>(stored.points());
}
BENCHMARK(checkFlownSpeeds)
    ->ArgNames({"points", "spread"})
    ->ArgsProduct({{500, tavi::StoredPlanLibrary::kMaxPoints},
                   {static_cast<int64_t>(Spread::Region)}})
    ->Unit(benchmark::kMicrosecond);

// The plan file alone read into a private-profile document, the part of a read that the
// profile layer takes.
void readPlanFileDocument(benchmark::State& state) {
    LongStoredPlan stored(state);
    const std::filesystem::path file = *stored.library().fileFor(kPlanName);
    measure(state, stored,
            [&] { return tavi::platform::profile::loadDocument(file).problem.empty(); });
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(readPlanFileDocument)->Apply(shortAndLongestPlans);

} // namespace

// A stored flight plan of up to the most points a plan file holds, read and saved as the FLIGHT
// PLAN LIST and the stored-plan page do: the time of each and the memory it takes at its peak,
// counted on the heap (every operator new of the process) and as the process's resident peak.
#define TAVI_TEST_FIXTURES TAVI_SOURCE_DIR "/tests/fixtures"
#include "core/Aircraft.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/profile/Profile.h"
#include "support/ModuleHarness.h"
#include "support/NavFixtureFiles.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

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

// The test region's fixes in turn, each leg a different fix from the one before.
void buildLongPlan(tavi::Fms& fms, tavi::FlightPlan& plan, std::size_t points) {
    const tavi::FlightPlanContext& context = fms.planContext();
    plan.clear(context);
    plan.setName(kPlanName);
    std::vector<tavi::Waypoint> found;
    fms.navDatabase().searchAirports("ZZAA", found);
    plan.setOrigin(found.front(), context);
    found.clear();
    fms.navDatabase().searchAirports("ZZAD", found);
    plan.setDestination(found.front(), context);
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
    explicit LongStoredPlan(std::size_t points) {
        tavi::test::writeRegionDatabase(module.folder.path());
        std::filesystem::create_directories(module.folder.path() / "Orvane" / "CustomDB");
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        module.simulator.step();
        buildLongPlan(fms(), plan, points);
        library().savePlanFile(plan);
        file = *library().fileFor(kPlanName);
    }
    ~LongStoredPlan() { tavi::resetGlobalFlightPlans(); }

    tavi::Fms& fms() { return *module.aircraft().fms(); }
    tavi::StoredPlanLibrary& library() { return fms().storedPlans(); }
    bool read() { return library().loadPlanFile(plan, kPlanName, file, fms().planContext()); }
    bool save() { return library().savePlanFile(plan); }
    std::size_t points() const { return plan.legCount(); }

private:
    tavi::test::ModuleHarness module;
    tavi::FlightPlan plan;
    std::filesystem::path file;
};

// Each iteration's heap peak above what was in use when it started, the largest of them.
template <class Operation>
void measure(benchmark::State& state, LongStoredPlan& stored, Operation operation) {
    bool complete = true;
    std::size_t largestGrowth = 0;
    for (auto _ : state) {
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

// A short plan and one of the most points a plan file holds, each read or saved twice.
void shortAndLongestPlans(benchmark::internal::Benchmark* plans) {
    plans->Arg(500)
        ->Arg(tavi::StoredPlanLibrary::kMaxPoints)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

void readStoredPlan(benchmark::State& state) {
    LongStoredPlan stored(static_cast<std::size_t>(state.range(0)));
    measure(state, stored, [&] { return stored.read(); });
}
BENCHMARK(readStoredPlan)->Apply(shortAndLongestPlans);

void saveStoredPlan(benchmark::State& state) {
    LongStoredPlan stored(static_cast<std::size_t>(state.range(0)));
    stored.read();
    measure(state, stored, [&] { return stored.save(); });
}
BENCHMARK(saveStoredPlan)->Apply(shortAndLongestPlans);

// The plan file alone read into a private-profile document, the part of a read that the
// profile layer takes.
void readPlanFileDocument(benchmark::State& state) {
    LongStoredPlan stored(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path file = *stored.library().fileFor(kPlanName);
    measure(state, stored,
            [&] { return tavi::platform::profile::loadDocument(file).problem.empty(); });
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(readPlanFileDocument)->Apply(shortAndLongestPlans);

} // namespace

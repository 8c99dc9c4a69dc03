// Writes the default perf file: the tables of the aircraft the stand-in simulator flies,
// measured on its flight model and engines with the fuel a flight starts with, so that the FMS
// predicts a first flight before it has learned anything.
#include "fms/FmsPerf.h"
#include "sim/Simulator.h"
#include "tools/perfdb/StandInPerformance.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.perf\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[1];
    // The measuring flights need no data of the simulator folder.
    tavi::sim::Simulator simulator(output.parent_path());
    tavi::FmsPerf perf;
    tavi::tools::StandInPerformance::measure(simulator, perf, tavi::tools::StandInProfile{});
    perf.setPath(output);
    if (!perf.save()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

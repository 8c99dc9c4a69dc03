#include "support/ModuleHarness.h"

#include <algorithm>
#include <fstream>

namespace tavi::test {

ModuleHarness::ModuleHarness() : simulator(folder.path()) {
    std::filesystem::create_directories(folder.path() / "panel");
    simulator.setModulePath(folder.path() / "panel" / "tavi_davud.gau");
    simulator.fillImports(ImportTable);
}

ModuleHarness::~ModuleHarness() {
    deinit();
    // The import table ends at the entry whose id is 0.
    for (platform::ImportEntry* entry = ImportTable; entry->id != 0; ++entry) {
        entry->table = nullptr;
    }
}

void ModuleHarness::init() {
    ModuleInit();
}

void ModuleHarness::deinit() {
    // Skipped when no aircraft exists, so a repeated deinit, or one without init, does nothing.
    if (theAircraft) {
        ModuleDeinit();
    }
}

void ModuleHarness::startModule() {
    init();
    simulator.startFlight();
    simulator.step();
}

void ModuleHarness::keepOnly(std::initializer_list<const System*> kept) {
    // A removed system leaves a null slot, so the other systems keep their positions.
    for (System*& system : aircraft().systems) {
        if (std::find(kept.begin(), kept.end(), system) == kept.end()) {
            delete system;
            system = nullptr;
        }
    }
}

std::vector<std::string> ModuleHarness::logLines() const {
    std::ifstream in(folder.path() / "panel" / "tavi.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void ModuleHarness::writeIni(const std::string& text) const {
    folder.write("panel/tavi.ini", text);
    // The module reads its settings file once per start: a running aircraft reads it again as
    // a new start would.
    if (theAircraft) {
        theAircraft->buildPaths();
    }
}

} // namespace tavi::test

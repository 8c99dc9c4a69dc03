// Arbitrary bytes as a saved flight, loaded as the module loads one: the file read once and every
// system's and screen's section taken from it. Nothing reads or writes out of bounds, what the
// FMS and the PFDs take holds only values a flight holds.
#include "FuzzFile.h"
#include "core/Aircraft.h"
#include "platform/heap/ModuleHeap.h"
#include "tests/support/SavedFlightValues.h"

#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t kModuleHeapBytes = 8 * 1024 * 1024;

tavi::Aircraft* made = nullptr;

// The systems and screens go before the heap they live on, ahead of the leak check at exit.
void destroyAircraft() {
    for (tavi::System*& system : made->systems) {
        delete system;
        system = nullptr;
    }
    for (tavi::PanelElement*& screen : made->displays) {
        delete screen;
        screen = nullptr;
    }
    delete made;
    tavi::platform::moduleHeapDestroy();
}

tavi::Aircraft& aircraftWithEverySystem() {
    if (!made) {
        // The module's systems live on its heap, made as the module's start makes it.
        tavi::platform::moduleHeapCreate(kModuleHeapBytes);
        made = new tavi::Aircraft;
        made->logPath = (tavi::fuzz::fuzzFolder() / "tavi.log").string();
        for (int id = 0; id < tavi::Aircraft::kSystemSlots; ++id) {
            made->systems[static_cast<std::size_t>(id)] = tavi::Aircraft::createSystem(id);
        }
        made->createEnginesAndHydraulics();
        for (int id = 0; id < tavi::Aircraft::kDisplaySlots; ++id) {
            made->displays[static_cast<std::size_t>(id)] = tavi::Aircraft::createDisplay(id);
        }
        std::atexit(destroyAircraft);
    }
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tavi::Aircraft& aircraft = aircraftWithEverySystem();
    const std::string path = tavi::fuzz::fuzzFile("saved.flt", data, size).string();
    aircraft.loadFlightState(path);
    if (!tavi::test::holdsLoadedFlightValues(aircraft)) {
        __builtin_trap();
    }
    return 0;
}

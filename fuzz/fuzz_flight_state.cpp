// Arbitrary bytes as a saved flight, loaded as the module loads one: the file read once and every
// system's and screen's section taken from it. Nothing reads or writes out of bounds, what the
// FMS and the PFDs take holds only values a flight holds.
#include "FuzzFile.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/RadialPages.h"
#include "core/Aircraft.h"
#include "displays/Pfd.h"
#include "fms/Fms.h"
#include "platform/heap/ModuleHeap.h"

#include <cmath>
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

bool isFinite(const tavi::LnavState& state) {
    return std::isfinite(state.crossTrackError) && std::isfinite(state.distanceToGo) &&
           std::isfinite(state.timeToGo) && std::isfinite(state.desiredTrackTrue);
}

bool holdsFlightValues(const tavi::Fms& fms) {
    return fms.currentPage >= 0 && fms.currentPage < tavi::cdu_page::kCount &&
           fms.perfInit.cruiseAltitude >= 0 && fms.perfInit.cruiseAltitude <= 60000 &&
           std::isfinite(fms.fuelMgt.totalFuelUsed()) &&
           std::isfinite(fms.flightSummary.airDistance);
}

// The page records the CDU draws and the previews fly from.
bool holdsPageValues(tavi::Fms& fms) {
    const tavi::Waypoint& reference = fms.cduPages.posInitPage().reference();
    return std::isfinite(reference.latitude) && std::isfinite(reference.longitude) &&
           fms.dbWptPage.subPage >= 1 && fms.dbWptPage.subPage <= fms.dbWptPage.pageCount &&
           std::isfinite(fms.cduPages.radialPages().radialPattern.inboundCourse) &&
           std::isfinite(fms.takeoffPage.oat) && std::isfinite(fms.landingPage.oat) &&
           fms.departurePage.reviewReturnPage >= 0 &&
           fms.departurePage.reviewReturnPage < tavi::cdu_page::kCount &&
           std::isfinite(fms.arrivalPage.arrRwy.latitude);
}

bool holdsBearingSources(const tavi::PanelElement* screen) {
    const auto* pfd = dynamic_cast<const tavi::Pfd*>(screen);
    return !pfd || (pfd->bearingSource(1) >= 0 && pfd->bearingSource(1) <= 3 &&
                    pfd->bearingSource(2) >= 0 && pfd->bearingSource(2) <= 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tavi::Aircraft& aircraft = aircraftWithEverySystem();
    const std::string path = tavi::fuzz::fuzzFile("saved.flt", data, size).string();
    aircraft.loadFlightState(path);
    tavi::Fms* fms = aircraft.fms();
    if (!fms || !holdsFlightValues(*fms) || !holdsPageValues(*fms) ||
        !isFinite(*fms->lnavState())) {
        __builtin_trap();
    }
    for (const tavi::PanelElement* screen : aircraft.displays) {
        if (!holdsBearingSources(screen)) {
            __builtin_trap();
        }
    }
    return 0;
}

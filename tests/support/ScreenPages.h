#pragma once

#include "core/Aircraft.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "displays/Rmu.h"
#include "support/MfdKeys.h"
#include "support/ModuleHarness.h"

#include <cstdint>

namespace tavi::test {

// Every screen's picture for each systems page of the MFDs and each page of the RMUs: `look`
// gets each screen's slot with the pages on show. No screen reads the other unit's page, so the
// two run through their pages side by side: each look shows the next page of both, the MFDs
// starting over once they have shown their last. The simulator steps once before each look.
template <typename Look>
void onEveryPage(ModuleHarness& module, Look look) {
    Aircraft& aircraft = module.aircraft();
    constexpr int32_t kMfdPages = Mfd::kTcasPage - Mfd::kEnginePage + 1;
    static_assert(Rmu::kNavBackupPage - Rmu::kRadioPage + 1 >= kMfdPages);
    for (int32_t rmuPage = Rmu::kRadioPage; rmuPage <= Rmu::kNavBackupPage; ++rmuPage) {
        const int32_t page = Mfd::kEnginePage + (rmuPage - Rmu::kRadioPage) % kMfdPages;
        for (const int side : {kMfdLeft, kMfdRight}) {
            showLowerPage(dynamic_cast<Mfd&>(*aircraft.display(side)), page);
        }
        for (const int side : {kRmuLeft, kRmuRight}) {
            dynamic_cast<Rmu&>(*aircraft.display(side)).setPage(rmuPage);
        }
        module.simulator.step();
        for (int id = kFirstDisplayId; id <= kLastDisplayId; ++id) {
            look(id, page, rmuPage);
        }
    }
}

} // namespace tavi::test

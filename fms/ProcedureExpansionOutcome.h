#pragma once

#include <cstdint>

namespace tavi {

// The page a departure or arrival expansion asks the CDU to show (sub-page 1), and for a
// preview the number of pages of its REVIEW list.
struct ProcedureExpansionOutcome {
    bool changePage = false;
    int32_t page = 0;
    int32_t reviewPageCount = 0;
    // The database could not give the procedure whole: no plan was changed.
    bool refused = false;
};

} // namespace tavi

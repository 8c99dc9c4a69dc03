#include "core/FsTokensReader.h"

#include "core/Imports.h"

#include <cmath>

namespace tavi {

namespace {

struct TokenRange {
    int first;
    int last;
};

// Tokens of these inclusive ranges are never looked up.
constexpr TokenRange kSkippedRanges[] = {
    {127, 266}, {390, 545}, {558, 597}, {624, 731}, {801, 816}, {883, 902},
};

} // namespace

FsTokensReader::FsTokensReader() {
    for (int id = 0; id < kTokenCount; ++id) {
        records[static_cast<std::size_t>(id)].id = id;
    }
}

void FsTokensReader::refresh() {
    // The import table is searched once for the frame's hundreds of lookups.
    platform::PanelServices& panel = panelServices();
    int first = 0;
    for (const TokenRange& skipped : kSkippedRanges) {
        lookUp(panel, first, skipped.first - 1);
        first = skipped.last + 1;
    }
    lookUp(panel, first, kTokenCount - 1);
}

// Tokens first to last inclusive, in one call to the simulator.
void FsTokensReader::lookUp(platform::PanelServices& panel, int first, int last) {
    const auto begin = static_cast<std::size_t>(first);
    const auto end = static_cast<std::size_t>(last) + 1;
    panel.lookupTokens(&records[begin], end - begin);
    for (std::size_t index = begin; index < end; ++index) {
        const double reading = records[index].value;
        if (std::isfinite(reading)) {
            switchedOn[index] = reading != 0.0;
        }
    }
}

} // namespace tavi

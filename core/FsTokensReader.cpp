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
    int id = 0;
    for (const TokenRange& skipped : kSkippedRanges) {
        for (; id < skipped.first; ++id) {
            lookUp(panel, id);
        }
        id = skipped.last + 1;
    }
    for (; id < kTokenCount; ++id) {
        lookUp(panel, id);
    }
}

void FsTokensReader::lookUp(platform::PanelServices& panel, int tokenId) {
    const auto index = static_cast<std::size_t>(tokenId);
    panel.lookupToken(records[index]);
    const double reading = records[index].value;
    if (std::isfinite(reading)) {
        switchedOn[index] = reading != 0.0;
    }
}

} // namespace tavi

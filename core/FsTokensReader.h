#pragma once

#include "platform/panel/PanelServices.h"
#include "platform/panel/PanelTokens.h"

#include <array>
#include <cstdint>

namespace tavi {

using TokenVar = platform::TokenRecord;

// The table of the simulator's panel token variables, refreshed once per frame. Record n holds
// token n. Tokens in the skipped ranges are never looked up and read 0. A switch token read as
// on or off keeps its last state while the simulator gives a value that is no number, so a
// failed reading never switches a system on.
class FsTokensReader {
public:
    static constexpr int kTokenCount = 909;

    FsTokensReader();
    virtual ~FsTokensReader() = default;

    void refresh();

    double value(int tokenId) const { return records[static_cast<std::size_t>(tokenId)].value; }

    bool isOn(int tokenId) const { return switchedOn[static_cast<std::size_t>(tokenId)]; }

    std::array<TokenVar, kTokenCount> records;

private:
    void lookUp(platform::PanelServices& panel, int first, int last);

    std::array<bool, kTokenCount> switchedOn{};
};

} // namespace tavi

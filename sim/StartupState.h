#pragma once

#include "sim/Host.h"
#include "sim/Scenario.h"

#include <filesystem>

namespace tavi::sim {

// The start-up state the module reads when it loads: 0 cold and dark, 1 ready to start the
// engines, 2 engines running. The settings file belongs to the user: the default flight follows
// the state it holds, and a scenario's `init state` reaches the module through the host for the
// scenario's run alone, the file never written.
class StartupState {
public:
    static constexpr int kColdAndDark = 0;
    static constexpr int kEnginesRunning = 2;

    explicit StartupState(std::filesystem::path iniPath) : iniPath(std::move(iniPath)) {}

    // The state the user chose, cold and dark when the file says none.
    int userMode() const;
    // Hands the scenario's state to the module for this run; nothing without an `init state`.
    static void applyForRun(const Scenario& scenario, Host& host);

private:
    std::filesystem::path iniPath;
};

} // namespace tavi::sim

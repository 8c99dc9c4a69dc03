#pragma once

#include "sim/Scenario.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tavi::sim {

// The start-up state in the module's settings file, which the module reads when it loads: 0
// cold and dark, 1 ready to start the engines, 2 engines running. The file belongs to the user:
// the default flight follows the state it holds, and a scenario's `init state` is written there
// for the scenario's run only, the file given back as the user left it when the run ends.
class StartupState {
public:
    static constexpr int kColdAndDark = 0;
    static constexpr int kEnginesRunning = 2;

    explicit StartupState(std::filesystem::path iniPath);
    ~StartupState();
    StartupState(const StartupState&) = delete;
    StartupState& operator=(const StartupState&) = delete;

    // The state the user chose, cold and dark when the file says none.
    int userMode() const;
    // Writes the scenario's state for its run; nothing without an `init state` line. False when
    // the file cannot be written.
    bool applyForRun(const Scenario& scenario);
    // Gives the file back as it was: byte for byte when nothing else wrote it during the run,
    // otherwise with the user's own start-up state in what was written. Done once.
    void restore();

private:
    std::filesystem::path iniPath;
    // The file as the run found it (nothing for a missing file), and as the run wrote it.
    std::optional<std::string> userBytes;
    std::optional<std::string> userValue;
    std::optional<std::string> writtenBytes;
};

} // namespace tavi::sim
